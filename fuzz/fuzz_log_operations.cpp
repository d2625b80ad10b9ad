// Fuzz target: the narrow and wide log operations (free and Brio_Core), the
// send beneath them, and the decimal form of numbers inside messages.
// Input: 4 bytes of a signed 32-bit number, 1 byte of options, then a
// narrow message and a wide message that share the remaining bytes.
//
// Checked: every device gets exactly one line per call, the message (narrow
// bytes sign-extended one to one) and one line feed, with the level chosen by
// useLevelTwo when it takes one; an empty list gets nothing and raises
// nothing; a null entry raises runtime_error with the host's text after the
// devices before it got the line; the decimal form reads back as the number.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "core/Brio_Core.hpp"
#include "host/log.hpp"
#include "sim/devices.hpp"

// What the host's output layer raises when a send finds no device to write to.
constexpr const char* kNoDefaultDevices =
    "[Output::send] Attempted to send but there were no default devices. Please specify at least one default "
    "device or construct a Targets object and supply your own devices.";

namespace {
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The decimal form read back strictly: an optional minus, then digits with no leading zero.
bool ReadsBackAs(const std::string& text, std::int32_t value)
{
    std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    if (i == text.size() || (text[i] == '0' && text.size() != 1))
        return false;
    std::int64_t magnitude = 0;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9' || magnitude > 3000000000LL)
            return false;
        magnitude = magnitude * 10 + (text[k] - '0');
    }
    return (i == 1 ? -magnitude : magnitude) == value && !(i == 1 && value == 0);
}

RC::StringType Widened(const std::string& bytes)
{
    RC::StringType out;
    for (char b : bytes)
        out.push_back(static_cast<RC::CharType>(static_cast<std::int16_t>(static_cast<signed char>(b))));
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    std::int32_t number = 0;
    std::memcpy(&number, data, 4);
    const std::uint8_t options = data[4];
    data += 5;
    size -= 5;
    const bool useLevelTwo = options & 1;
    const bool takesLevel = options & 2;
    const int layout = (options >> 2) & 3; // 0, 1: one device; 2: none; 3: a device, then a null entry
    const bool throughCore = options & 16;

    std::size_t split = size / 2;
    std::string narrow(reinterpret_cast<const char*>(data), split);
    RC::StringType wide((size - split) / 2, RC::CharType{});
    std::memcpy(wide.data(), data + split, wide.size() * 2);

    std::string decimal = MLoaf::ToDecimal(number);
    Check(ReadsBackAs(decimal, number));
    narrow += decimal;

    auto& devices = RC::Output::DefaultTargets::get_default_devices_ref();
    devices.clear();
    sim::CaptureDevice* capture = nullptr;
    if (layout != 2) {
        auto device = std::make_unique<sim::CaptureDevice>(takesLevel);
        capture = device.get();
        devices.push_back(std::move(device));
    }
    if (layout == 3)
        devices.push_back(nullptr);

    const RC::StringType lines[2] = {Widened(narrow) + STR("\n"), wide + STR("\n")};
    for (int which = 0; which < 2; ++which) {
        bool raised = false;
        try {
            if (which == 0 && throughCore)
                Brio_Core::LogMessage(narrow, useLevelTwo);
            else if (which == 0)
                MLoaf::LogMessage(narrow, useLevelTwo);
            else if (throughCore)
                Brio_Core::LogMessage(wide, useLevelTwo);
            else
                MLoaf::LogMessage(wide, useLevelTwo);
        } catch (const std::runtime_error& e) {
            raised = true;
            Check(std::strcmp(e.what(), kNoDefaultDevices) == 0);
        }
        Check(raised == (layout == 3));
        if (!capture)
            continue;
        Check(capture->entries().size() == static_cast<std::size_t>(which + 1));
        const auto& entry = capture->entries().back();
        Check(entry.text == lines[which]);
        if (takesLevel)
            Check(entry.level == (useLevelTwo ? 2 : 1));
        else
            Check(!entry.level.has_value());
    }
    devices.clear();
    return 0;
}
