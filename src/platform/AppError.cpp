/*
 * Builds the program's error value and turns any caught exception into the standard procedure
 * message. Each constructor fills the "Error N (description)" text once, so what() can hand out a
 * pointer that stays valid while the object lives. from() maps an exception: an AppError as it is,
 * std::bad_alloc as error 7, anything else as error 5 with the exception's own text. ShowProcError
 * formats the message and hands it to the UI service with an OK button only.
 */
#include "platform/AppError.h"

#include "platform/UiService.h"

namespace platform {

AppError::AppError(long number, QString source, QString description)
    : number_(number),
      source_(std::move(source)),
      description_(std::move(description)),
      what_(QStringLiteral("Error %1 (%2)").arg(number_).arg(description_).toStdString()) {}

AppError::AppError(long number, QString source)
    : AppError(number, std::move(source), standardDescription(number)) {}

// Any number without a case gets the generic application-defined text, including kErrFatal (512)
// and the client library's numbers.
QString AppError::standardDescription(long number) {
    switch (number) {
    case kErrInvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case kErrOverflow: return QStringLiteral("Overflow");
    case kErrOutOfMemory: return QStringLiteral("Out of memory");
    case kErrSubscript: return QStringLiteral("Subscript out of range");
    case kErrDivisionByZero: return QStringLiteral("Division by zero");
    case kErrTypeMismatch: return QStringLiteral("Type mismatch");
    case kErrBadFileName: return QStringLiteral("Bad file name or number");
    case kErrFileNotFound: return QStringLiteral("File not found");
    case kErrDeviceIO: return QStringLiteral("Device I/O error");
    case kErrDiskFull: return QStringLiteral("Disk full");
    case kErrPermissionDenied: return QStringLiteral("Permission denied");
    case kErrPathFileAccess: return QStringLiteral("Path/File access error");
    case kErrPathNotFound: return QStringLiteral("Path not found");
    case kErrObjectNotSet: return QStringLiteral("Object variable or With block variable not set");
    case kErrOutOfStack: return QStringLiteral("Out of stack space");
    case kErrInvalidProperty: return QStringLiteral("Invalid property value");
    case kErrKeyExists:
        return QStringLiteral("This key is already associated with an element of this collection");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

AppError AppError::from(const std::exception& e) {
    // A copy keeps the number, source and description the thrower gave.
    if (auto* app = dynamic_cast<const AppError*>(&e))
        return *app;
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return AppError(kErrOutOfMemory);
    // The source stays empty, and e.what() is read as local 8-bit text.
    return AppError(kErrInvalidCall, QString(), QString::fromLocal8Bit(e.what()));
}

QString FormatProcError(const AppError& e, const QString& procedure, const QString& owner, Owner kind) {
    // Example: number 9, procedure "Foo", owner "modBar", Owner::Module gives "Error 9 (Subscript
    // out of range) in procedure Foo of Module modBar". The multi-argument arg fills %2 to %5 in
    // one pass, so a description holding "%3" is not filled again.
    return QStringLiteral("Error %1 (%2) in procedure %3 of %4 %5")
        .arg(e.number())
        .arg(e.description(), procedure,
             kind == Owner::Form ? QStringLiteral("Form") : QStringLiteral("Module"), owner);
}

void ShowProcError(const AppError& e, const QString& procedure, const QString& owner, Owner kind) {
    // Passes an empty string as the title argument.
    ui().msgBox(FormatProcError(e, procedure, owner, kind), kOkOnly, QString());
}

void ShowProcError(const std::exception& e, const QString& procedure, const QString& owner, Owner kind) {
    ShowProcError(AppError::from(e), procedure, owner, kind);
}

}  // namespace platform
