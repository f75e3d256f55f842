// The program's one error value: number, source and description, as the platform reports them.
#pragma once

#include <QString>
#include <exception>
#include <string>

namespace platform {

// Platform error numbers the program relies on.
enum ErrorNumber : long {
    kErrInvalidCall = 5,
    kErrOverflow = 6,
    kErrSubscript = 9,
    kErrTypeMismatch = 13,
    kErrInvalidProperty = 380,
    kErrFatal = 512,
};

class AppError : public std::exception {
public:
    AppError(long number, QString source, QString description);
    // An error with the platform's standard description for its number.
    explicit AppError(long number, QString source = QString());

    long number() const { return number_; }
    const QString& source() const { return source_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }

    static QString standardDescription(long number);
    // Any exception that reaches a guarded procedure, as an error value.
    static AppError from(const std::exception& e);

private:
    long number_;
    QString source_;
    QString description_;
    std::string what_;
};

enum class Owner { Module, Form };

// "Error 9 (Subscript out of range) in procedure Foo of Module modBar"
QString FormatProcError(const AppError& e, const QString& procedure, const QString& owner,
                        Owner kind = Owner::Module);

// Shows the standard message (OK button, application title) through the UI service.
void ShowProcError(const AppError& e, const QString& procedure, const QString& owner,
                   Owner kind = Owner::Module);
void ShowProcError(const std::exception& e, const QString& procedure, const QString& owner,
                   Owner kind = Owner::Module);

}  // namespace platform
