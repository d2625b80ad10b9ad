// The reader's clock: the run's frames, their deltas and the time each frame starts at.
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "scenario/reading/read_error.hpp"
#include "scenario/reading/read_parts.hpp"

namespace sim::scenario {
namespace {

// Frame starts are running sums, so rounding can leave one a hair below the time asked for;
// without the slack that frame would be passed over and the event would land one frame late.
constexpr double kTimeSlack = 1e-9; // an event at t runs in the first frame starting at t or later

// Seconds, or a non-finite delta written as a string.
float parse_delta(const Node& n)
{
    // JSON has no literal for NaN or the infinities, so these three exact spellings stand in for
    // them; fail() throws, so no string reaches the number checks below.
    if (n.is_string()) {
        std::string s = n.str();
        if (s == "nan")
            return std::numeric_limits<float>::quiet_NaN();
        if (s == "inf")
            return std::numeric_limits<float>::infinity();
        if (s == "-inf")
            return -std::numeric_limits<float>::infinity();
        n.fail("expected a delta in seconds, or \"nan\", \"inf\" or \"-inf\"; got " + quote_text(s));
    }
    if (!n.is_number())
        n.fail(std::string("expected a delta in seconds, or \"nan\", \"inf\" or \"-inf\"; got ") + n.kind());
    float d = n.float32();
    // Refuses negative finite deltas, while 0 and -0.0 pass. float32() has already refused numbers
    // too large for a float.
    if (!(d >= 0))
        n.fail("expected a delta of 0 seconds or more (\"-inf\" for a negative infinity)");
    return d;
}

} // namespace

// Settles the run's deltas first and then derives m_times from them, on both ways out. Without a
// clock the run is 60 frames of 1/60 s. The "deltas" form appends, so the vector must come in
// empty; the other forms replace its content.
void Clock::read(const std::optional<Node>& clock, std::vector<float>& deltas)
{
    float delta = static_cast<float>(1.0 / 60.0);
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    if (clock) {
        clock->expect_keys({"delta", "fps", "frames", "seconds", "deltas"});
        if (clock->has("deltas")) {
            for (const char* k : {"delta", "fps", "frames", "seconds"})
                if (clock->has(k))
                    clock->at(k).fail("\"deltas\" gives the whole run; leave out \"" + std::string(k) + "\"");
            Node list = clock->at("deltas");
            list.expect_array();
            if (list.size() == 0)
                list.fail("expected at least one delta");
            for (std::size_t i = 0; i < list.size(); ++i)
                deltas.push_back(parse_delta(list.at(i)));
            compute_times(deltas);
            return;
        }
        if (clock->has("delta") && clock->has("fps"))
            clock->at("fps").fail("give either \"delta\" or \"fps\", not both");
        if (clock->has("frames") && clock->has("seconds"))
            clock->at("seconds").fail("give either \"frames\" or \"seconds\", not both");
        if (clock->has("delta"))
            delta = parse_delta(clock->at("delta"));
        if (clock->has("fps")) {
            double fps = clock->at("fps").number();
            // Both ends are checked after the division: an fps of 0 or below fails the first test,
            // and 1e-39 gives 1e39, which is over kFloatOverflow.
            double d = 1.0 / fps;
            if (!(fps > 0) || !(d < kFloatOverflow))
                clock->at("fps").fail("expected a number of frames per second above 0 (1/fps a finite delta)");
            delta = static_cast<float>(d);
        }
        if (clock->has("frames"))
            frames = clock->at("frames").integer(0, static_cast<std::int64_t>(kMaxFrames));
        if (clock->has("seconds")) {
            seconds = clock->at("seconds").number();
            if (!(*seconds >= 0))
                clock->at("seconds").fail("expected a run length of 0 seconds or more");
            // Must follow the reading of "delta" and "fps", as it tests the delta they settled;
            // the loop below needs steps that add up to the run length.
            if (!(delta > 0) || !std::isfinite(delta))
                clock->at("seconds").fail("a run length in seconds needs a finite delta above 0");
        }
    }
    if (seconds) {
        double t = 0;
        std::size_t n = 0;
        // Steps time as compute_times does, so the count agrees with m_times. With steps of 0.25,
        // both 1 s and 0.9 s give 4 frames, and 0 s gives none. The frame limit also ends the loop
        // for a huge length.
        while (t + kTimeSlack < *seconds) {
            t += clock_step(delta);
            if (++n > kMaxFrames)
                clock->at("seconds").fail("run longer than " + std::to_string(kMaxFrames) + " frames");
        }
        deltas.assign(n, delta);
    } else {
        deltas.assign(static_cast<std::size_t>(frames.value_or(60)), delta);
    }
    compute_times(deltas);
}

void Clock::compute_times(const std::vector<float>& deltas)
{
    // m_times[i]: simulated time at the start of frame i; the last entry is the end.
    m_times.assign(1, 0.0);
    for (float d : deltas)
        m_times.push_back(m_times.back() + clock_step(d));
}

// Needs m_times filled by read(). With times {0, 0.25, 0.5}, 0.3 gives 2, 0.5 also gives 2 (the
// end, one past the last frame), and 0.6 fails at n, which serves only to place the error.
std::size_t Clock::frame_at(const Node& n, double seconds) const
{
    // Times never decrease: the first frame starting at `seconds` or later.
    auto it = std::lower_bound(m_times.begin(), m_times.end(), seconds,
                               [](double t, double s) { return t + kTimeSlack < s; });
    if (it != m_times.end())
        return static_cast<std::size_t>(it - m_times.begin());
    std::ostringstream s;
    s << "time " << seconds << " s lies after the end of the run (" << m_times.back() << " s); lengthen the clock";
    n.fail(s.str());
}

} // namespace sim::scenario
