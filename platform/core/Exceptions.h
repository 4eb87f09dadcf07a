#pragma once
// The error family of our class-library layer. Every failure the window reports is one of
// these, carrying the exact text the user sees (before the display adds its full stop).

#include <stdexcept>
#include <string>

namespace platform {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text that is not a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Floating-point faults, raised instead of producing an infinity or a not-a-number.
class EMathError : public Exception {
public:
    using Exception::Exception;
};
class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

// The window system refused a timer.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened; the message names the file as it was asked for.
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::string& file_name) : Exception("Cannot open file " + file_name) {}
};

// A file whose content cannot be turned into a bitmap.
class EInvalidGraphic : public Exception {
public:
    EInvalidGraphic() : Exception("Bitmap image is not valid") {}
};

// A pixel access outside the bitmap, such as a scan line it does not have.
class EInvalidGraphicOperation : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* kScanLineOutOfRange = "Scan line index out of range";
inline constexpr const char* kNotEnoughTimers = "Not enough timers available";

}  // namespace platform
