#include "platform/AppError.h"

#include "platform/UiService.h"

namespace platform {

AppError::AppError(long number, QString source, QString description)
    : number_(number), source_(std::move(source)), description_(std::move(description)),
      what_(QStringLiteral("Error %1 (%2)").arg(number_).arg(description_).toStdString()) {}

AppError::AppError(long number, QString source)
    : AppError(number, std::move(source), standardDescription(number)) {}

QString AppError::standardDescription(long number) {
    switch (number) {
    case 5: return QStringLiteral("Invalid procedure call or argument");
    case 6: return QStringLiteral("Overflow");
    case 7: return QStringLiteral("Out of memory");
    case 9: return QStringLiteral("Subscript out of range");
    case 11: return QStringLiteral("Division by zero");
    case 13: return QStringLiteral("Type mismatch");
    case 52: return QStringLiteral("Bad file name or number");
    case 53: return QStringLiteral("File not found");
    case 57: return QStringLiteral("Device I/O error");
    case 61: return QStringLiteral("Disk full");
    case 70: return QStringLiteral("Permission denied");
    case 75: return QStringLiteral("Path/File access error");
    case 76: return QStringLiteral("Path not found");
    case 91: return QStringLiteral("Object variable or With block variable not set");
    case 380: return QStringLiteral("Invalid property value");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

AppError AppError::from(const std::exception& e) {
    if (auto* app = dynamic_cast<const AppError*>(&e))
        return *app;
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return AppError(7);
    return AppError(kErrInvalidCall, QString(), QString::fromLocal8Bit(e.what()));
}

QString FormatProcError(const AppError& e, const QString& procedure, const QString& owner, Owner kind) {
    return QStringLiteral("Error %1 (%2) in procedure %3 of %4 %5")
        .arg(e.number())
        .arg(e.description(), procedure, kind == Owner::Form ? QStringLiteral("Form") : QStringLiteral("Module"),
             owner);
}

void ShowProcError(const AppError& e, const QString& procedure, const QString& owner, Owner kind) {
    ui().msgBox(FormatProcError(e, procedure, owner, kind), kOkOnly, QString());
}

void ShowProcError(const std::exception& e, const QString& procedure, const QString& owner, Owner kind) {
    ShowProcError(AppError::from(e), procedure, owner, kind);
}

}  // namespace platform
