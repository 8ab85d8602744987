#pragma once
// One failure as the program reports it: a number in the ranges the screens
// test (3021 no current row, 94 invalid use of Null, 13 type mismatch, the
// database numbers such as 0x80040E14), its description, where it came from,
// and for database failures the SQL state and the backend's own code.
#include <QString>
#include <stdexcept>

namespace platform {

namespace err {
constexpr long TypeMismatch = 13;
constexpr long Overflow = 6;
constexpr long DivisionByZero = 11;
constexpr long InvalidUseOfNull = 94;
constexpr long NoCurrentRecord = 3021;
constexpr long ItemNotFound = 3265;           // field not in collection
constexpr long ObjectClosed = 3704;
constexpr long OperationNotAllowed = 3219;
constexpr long ErrorsInCommand = static_cast<long>(0x80040E14); // DB_E_ERRORSINCOMMAND
constexpr long Timeout = static_cast<long>(0x80040E31);          // DB_E_ABORTLIMITREACHED
constexpr long LoginRefused = static_cast<long>(0x80040E4D);     // DB_SEC_E_AUTH_FAILED
constexpr long CannotOpen = static_cast<long>(0x80004005);       // E_FAIL, cannot open database
constexpr long IntegrityViolation = static_cast<long>(0x80040E2F); // DB_E_INTEGRITYVIOLATION
constexpr long DataOverflow = static_cast<long>(0x80040E57);   // DB_E_DATAOVERFLOW, value too long
}

struct ErrorInfo {
    long number = 0;
    QString description;
    QString source;
    QString sqlState;
    long nativeError = 0;
};

class Error : public std::runtime_error {
public:
    explicit Error(ErrorInfo info)
        : std::runtime_error(info.description.toStdString()), info_(std::move(info)) {}
    Error(long number, const QString& description, const QString& source = {})
        : Error(ErrorInfo{number, description, source, {}, 0}) {}
    long number() const { return info_.number; }
    const QString& description() const { return info_.description; }
    const ErrorInfo& info() const { return info_; }

private:
    ErrorInfo info_;
};

// The text of a failure as the program shows it: the description of one of
// its own, else the text of the exception.
inline QString describe(const std::exception& e)
{
    if (const auto* err = dynamic_cast<const Error*>(&e))
        return err->description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace platform
