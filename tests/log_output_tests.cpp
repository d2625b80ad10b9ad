// Log lines, levels, devices, the number form and the text conversions, on the
// mod's own log and text sources linked into the test.
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/Brio_Core.hpp"
#include "host/log.hpp"
#include "support/mod_session.hpp"
#include "support/text_units.hpp"

using mloaf_test::Entry;
using mloaf_test::ModSession;
using mloaf_test::Units;

namespace {

// Builds a string from raw byte values. Taking unsigned char allows values above 0x7F in braces,
// and the range constructor keeps zero bytes: {'a', 0x00, 'b'} gives three characters.
std::string Bytes(std::initializer_list<unsigned char> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The line field holds the complete expected output, including the final line feed; what labels
// the case in a failure message.
struct NarrowCase {
    const char* what;
    std::string message;
    RC::StringType line;
};

// Each byte is widened as a signed value and UTF-8 is not decoded. 0xE9 is -23 as a signed byte,
// which becomes 0xFFE9 in 16 bits, while 0x41 stays 0x0041. The 0x7F and 0x80 case sits on the
// boundary where the upper byte changes from 00 to FF.
TEST(LogOutput, NarrowMessagesAreWidenedByteByByteWithSignExtension)
{
    const NarrowCase cases[] = {
        {"empty", "", Units({u'\n'})},
        {"ascii", "Hi", Units({u'H', u'i', u'\n'})},
        {"A then 0xE9", Bytes({0x41, 0xE9}), Units({0x0041, 0xFFE9, u'\n'})},
        {"UTF-8 of U+00E9", Bytes({0xC3, 0xA9}), Units({0xFFC3, 0xFFA9, u'\n'})},
        {"0x7F and 0x80", Bytes({0x7F, 0x80}), Units({0x007F, 0xFF80, u'\n'})},
        {"0xFF", Bytes({0xFF}), Units({0xFFFF, u'\n'})},
        {"embedded NUL", Bytes({'a', 0x00, 'b'}), Units({u'a', 0x0000, u'b', u'\n'})},
    };
    for (const auto& c : cases) {
        // A new session for each case keeps earlier lines out of the comparison.
        ModSession session(false);
        MLoaf::LogMessage(c.message, false);
        EXPECT_EQ(session.entries(), (std::vector<Entry>{{c.line, 1}})) << c.what;
    }
}

// The line feed is appended unconditionally, so an empty message becomes a lone line feed and text
// already ending in one gets a second.
TEST(LogOutput, WideMessagesGetOneLineFeedAndKeepEmbeddedNul)
{
    const std::pair<RC::StringType, RC::StringType> cases[] = {
        {RC::StringType(), Units({u'\n'})},
        {RC::StringType(STR("MapleLoaf")), RC::StringType(STR("MapleLoaf\n"))},
        {Units({u'a', 0x0000, u'b'}), Units({u'a', 0x0000, u'b', u'\n'})},
        {RC::StringType(STR("ends in LF\n")), RC::StringType(STR("ends in LF\n\n"))},
    };
    for (const auto& [message, line] : cases) {
        ModSession session(false);
        MLoaf::LogMessage(message, false);
        // Both namespaces have their own LogMessage; for wide text they must produce identical
        // entries.
        Brio_Core::LogMessage(message, false);
        EXPECT_EQ(session.entries(), (std::vector<Entry>{{line, 1}, {line, 1}}));
    }
}

TEST(LogOutput, DevicesTakingAnIntegerGetTheLevelAndOthersTheTextAlone)
{
    for (bool useLevelTwo : {false, true}) {
        ModSession session(false);
        auto& devices = RC::Output::DefaultTargets::get_default_devices_ref();
        // With false the device records no level, which shows up as nullopt in its entries. The
        // device in the session records one.
        auto plain = std::make_unique<sim::CaptureDevice>(false);
        // The list takes ownership on the next line, so a raw pointer is kept for reading the
        // entries later. It stays valid while the device remains in the list.
        auto* plain_ptr = plain.get();
        devices.push_back(std::move(plain));
        MLoaf::LogMessage(RC::StringType(STR("wide")), useLevelTwo);
        Brio_Core::LogMessage(std::string("narrow"), useLevelTwo);
        // The flag selects between two levels, false giving 1 and true giving 2.
        int level = useLevelTwo ? 2 : 1;
        EXPECT_EQ(session.entries(), (std::vector<Entry>{{STR("wide\n"), level}, {STR("narrow\n"), level}}));
        EXPECT_EQ(plain_ptr->entries(),
                  (std::vector<Entry>{{STR("wide\n"), std::nullopt}, {STR("narrow\n"), std::nullopt}}));
    }
}

// Devices are served in list order and nothing is rolled back: the session's device has the line,
// the null entry raises, and the device after it is never reached.
TEST(LogOutput, ANullDeviceEntryRaisesAfterTheDevicesBeforeItReceivedTheLine)
{
    ModSession session(false);
    auto& devices = RC::Output::DefaultTargets::get_default_devices_ref();
    devices.push_back(nullptr);
    auto after = std::make_unique<sim::CaptureDevice>();
    auto* after_ptr = after.get();
    devices.push_back(std::move(after));
    // Caught by hand because the message text is checked too, not just the exception type.
    try {
        MLoaf::LogMessage(RC::StringType(STR("line")), false);
        FAIL() << "no error raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "[Output::send] Attempted to send but there were no default devices. Please specify at "
                               "least one default device or construct a Targets object and supply your own devices.");
    }
    EXPECT_EQ(session.entries(), (std::vector<Entry>{{STR("line\n"), 1}}));
    EXPECT_TRUE(after_ptr->entries().empty());
}

// The error in the test above comes from a null entry, not from a lack of devices: with an empty
// list there is nothing to visit and so nothing to raise.
TEST(LogOutput, AnEmptyDeviceListSendsNothingAndRaisesNothing)
{
    ModSession session(false);
    // This also removes the session's capturing device, so the checks below can only look for
    // exceptions.
    RC::Output::DefaultTargets::get_default_devices_ref().clear();
    EXPECT_NO_THROW(MLoaf::LogMessage(RC::StringType(STR("nowhere")), false));
    EXPECT_NO_THROW(MLoaf::LogMessage(std::string("nowhere"), true));
    EXPECT_NO_THROW(MLoaf::SendToDefaultDevices(STR("nowhere"), 2));
}

TEST(LogOutput, NumbersAreWrittenInDecimal)
{
    // The smallest value is written as a subtraction because 2147483648 does not fit an int before
    // the minus is applied. It matters as a case since its magnitude has no positive 32-bit
    // counterpart.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0"}, {-7, "-7"}, {12, "12"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(MLoaf::ToDecimal(value), text) << value;
}

// The expected side is raw UTF-8 bytes, so a mistake in the encoded length shows up as well as a
// wrong character.
struct ConversionCase {
    const char* what;
    RC::Unreal::FString text;
    std::string utf8;
};

// The cases sit on the edges of the encoded lengths: U+07FF is the last two-byte code point and
// U+0800 the first with three. Surrogate pairs are joined before encoding: 0xD83D and 0xDE00 give
// 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, which takes four bytes.
TEST(TextConversion, FStringsConvertToUtf8UpToTheFirstNul)
{
    const ConversionCase cases[] = {
        {"zero elements", RC::Unreal::FString(), ""},
        {"ascii", RC::Unreal::FString(STR("CPPResponse")), "CPPResponse"},
        {"embedded NUL", sim::make_fstring(Units({u'a', u'b', 0, u'c', u'd'})), "ab"},
        {"U+00E9", sim::make_fstring(Units({0x00E9})), Bytes({0xC3, 0xA9})},
        {"U+07FF and U+0800", sim::make_fstring(Units({0x07FF, 0x0800})), Bytes({0xDF, 0xBF, 0xE0, 0xA0, 0x80})},
        {"U+FFFF", sim::make_fstring(Units({0xFFFF})), Bytes({0xEF, 0xBF, 0xBF})},
        {"U+1F600", sim::make_fstring(Units({0xD83D, 0xDE00})), Bytes({0xF0, 0x9F, 0x98, 0x80})},
        {"U+10FFFF", sim::make_fstring(Units({0xDBFF, 0xDFFF})), Bytes({0xF4, 0x8F, 0xBF, 0xBF})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Brio_Core::FStringToUtf8(c.text), c.utf8) << c.what;
}

// A high surrogate must be followed at once by a low one, and a low one may not stand alone. In
// the case with two high surrogates the last two units would form a valid pair, yet the first
// already makes the text fail.
TEST(TextConversion, MalformedUtf16RaisesBadConversion)
{
    const std::pair<const char*, RC::StringType> cases[] = {
        {"high surrogate then U+0041", Units({0xD800, u'A'})},
        {"high surrogate at the end", Units({u'x', 0xDBFF})},
        {"two high surrogates", Units({0xD800, 0xD800, 0xDC00})},
        {"lone low surrogate", Units({0xDC00, u'x'})},
    };
    for (const auto& [what, units] : cases) {
        try {
            Brio_Core::FStringToUtf8(sim::make_fstring(units));
            // ADD_FAILURE records the problem and lets the loop go on to the remaining cases,
            // whereas FAIL would leave the test.
            ADD_FAILURE() << what << ": no error";
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), "bad conversion") << what;
        }
    }
}

TEST(TextConversion, WideToFStringKeepsTheTextUpToTheFirstNul)
{
    EXPECT_EQ(sim::view_of(Brio_Core::WideToFString(RC::StringType(STR("CPPResponse")))), STR("CPPResponse"));
    // The array count includes the terminator: 11 characters plus one NUL make 12.
    EXPECT_EQ(Brio_Core::WideToFString(RC::StringType(STR("CPPResponse"))).GetCharArray().Num(), 12);
    EXPECT_EQ(sim::view_of(Brio_Core::WideToFString(Units({u'a', 0, u'b'}))), STR("a"));
    // Empty text gives an array with no elements at all, not one holding just a terminator.
    EXPECT_EQ(Brio_Core::WideToFString(RC::StringType()).GetCharArray().Num(), 0);
}

} // namespace
