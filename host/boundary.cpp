#include "host/boundary.hpp"

#include <exception>
#include <string>

#include "host/log.hpp"

namespace MLoaf {

void ReportContainedException(const char* where) noexcept
{
    try {
        std::string message(where);
        message += " : Stopped by an exception: ";
        try {
            throw;
        } catch (const std::exception& e) {
            message += e.what();
        } catch (...) {
            message += "unknown exception";
        }
        LogMessage(message, false);
    } catch (...) {
        // Logging fails too (no memory, or a device that raises): nothing more can be said.
    }
}

} // namespace MLoaf
