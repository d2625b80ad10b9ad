#pragma once
// Log output: every message is one line (the text and a line feed) sent to the
// host's default output devices.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/host.hpp"

namespace MLoaf {

// Sends text to every default device: with the level to those that take an
// extra integer, alone to the rest. A null device entry raises
// std::runtime_error; the devices before it have received the text.
void SendToDefaultDevices(RC::StringViewType text, std::int32_t level);

// The message and a line feed, at level 2 if useLevelTwo, else level 1. The
// message's own length counts: a U+0000 in it is carried into the line.
void LogMessage(RC::StringViewType message, bool useLevelTwo);
// Narrow text is widened byte by byte, each byte sign-extended (no UTF-8 decoding).
void LogMessage(std::string_view message, bool useLevelTwo);

// One byte to one code unit, sign-extended: 0x41 -> U+0041, 0xE9 -> U+FFE9.
RC::CharType WidenByte(char byte);
// Decimal form of a number inside a message: "0", "-7", "-2147483648".
std::string ToDecimal(std::int32_t value);

} // namespace MLoaf
