// The program's one error value: number, source and description, as the platform reports them.
#pragma once

#include <QString>
#include <exception>
#include <string>

namespace platform {

// Every error number the program raises itself (the client library's numbers travel as they come).
enum ErrorNumber : long {
    kErrInvalidCall = 5,
    kErrOverflow = 6,
    kErrOutOfMemory = 7,
    kErrSubscript = 9,
    kErrDivisionByZero = 11,
    kErrTypeMismatch = 13,
    kErrOutOfStack = 28,
    kErrBadFileName = 52,
    kErrFileNotFound = 53,
    kErrDeviceIO = 57,
    kErrDiskFull = 61,
    kErrPermissionDenied = 70,
    kErrPathFileAccess = 75,
    kErrPathNotFound = 76,
    kErrObjectNotSet = 91,
    kErrInvalidProperty = 380,
    kErrKeyExists = 457,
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

// The steps of a procedure that reports its errors and goes on: a step that fails shows the
// standard message and the procedure carries on with its next step.
//     const ReportAndGoOn step(QStringLiteral("ExportToExcelFile"), QStringLiteral("modExcel"));
//     step([&] { ... });   // false when the step failed
class ReportAndGoOn {
public:
    ReportAndGoOn(QString procedure, QString owner, Owner kind = Owner::Module)
        : procedure_(std::move(procedure)), owner_(std::move(owner)), kind_(kind) {}

    template <typename Step>
    bool operator()(Step&& step) const {
        try {
            step();
            return true;
        } catch (const std::exception& e) {
            ShowProcError(e, procedure_, owner_, kind_);
            return false;
        }
    }

private:
    QString procedure_;
    QString owner_;
    Owner kind_;
};

// The guard of a window's event handler: an error escaping into Qt's event loop would end the
// program, so each handler runs through this and its error shows the standard message.
//     const FormHandlers handler(QStringLiteral("FrmMain"));
//     handler("cmdQuery_Click")([&] { ... });
class FormHandlers {
public:
    explicit FormHandlers(QString form) : form_(std::move(form)) {}
    ReportAndGoOn operator()(const char* procedure) const {
        return ReportAndGoOn(QString::fromLatin1(procedure), form_, Owner::Form);
    }

private:
    QString form_;
};

}  // namespace platform
