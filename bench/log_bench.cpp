// One log line through the send operation, against building the same line
// alone. Both sides first make the message from its text, as every caller of
// the log operations does; the log operation then builds the line and sends it.
#include <benchmark/benchmark.h>

#include "bench_host.hpp"
#include "host/log.hpp"

namespace mloaf_bench {
namespace {

const RC::CharType kText[] = STR("MLoaf : Register Proxy : Proxy Found?");

// Copies each text into one retained buffer: captures without allocating.
class LastLineDevice : public RC::Output::OutputDevice {
public:
    bool has_optional_arg() const override { return true; }
    void receive(RC::StringViewType text) const override { m_last.assign(text); }
    void receive_with_optional_arg(RC::StringViewType text, std::int32_t) const override { m_last.assign(text); }

private:
    mutable RC::StringType m_last;
};

void BM_Log_BuildLineAlone(benchmark::State& state)
{
    for (auto _ : state) {
        RC::StringType message(kText);
        RC::StringType line;
        line.reserve(message.size() + 1);
        line.append(message);
        line.push_back(STR('\n'));
        benchmark::DoNotOptimize(line.data());
        benchmark::ClobberMemory();
    }
}

template <typename Device>
void LogThrough(benchmark::State& state)
{
    OnlyDevice only(std::make_unique<Device>());
    for (auto _ : state)
        MLoaf::LogMessage(RC::StringType(kText), false);
}

void BM_Log_SendNullDevice(benchmark::State& state)
{
    LogThrough<NullDevice>(state);
}
void BM_Log_SendLastLineDevice(benchmark::State& state)
{
    LogThrough<LastLineDevice>(state);
}

// The stand-in's CaptureDevice keeps a copy of every line; it is emptied every
// 1024 lines inside the timing, so freeing the copies counts too.
void BM_Log_SendCaptureDevice(benchmark::State& state)
{
    OnlyDevice only(std::make_unique<sim::CaptureDevice>());
    auto& capture = static_cast<sim::CaptureDevice&>(only.device());
    std::int64_t i = 0;
    for (auto _ : state) {
        MLoaf::LogMessage(RC::StringType(kText), false);
        if ((++i & 1023) == 0)
            capture.clear();
    }
}

// The send alone, of a line built once.
void BM_Log_SendOnlyNullDevice(benchmark::State& state)
{
    OnlyDevice only(std::make_unique<NullDevice>());
    RC::StringType line = RC::StringType(kText) + STR('\n');
    for (auto _ : state)
        MLoaf::SendToDefaultDevices(line, 1);
}

} // namespace

BENCHMARK(BM_Log_BuildLineAlone);
BENCHMARK(BM_Log_SendNullDevice);
BENCHMARK(BM_Log_SendLastLineDevice);
BENCHMARK(BM_Log_SendCaptureDevice);
BENCHMARK(BM_Log_SendOnlyNullDevice);

} // namespace mloaf_bench
