// The live table's cost to the score keeper: storing a deal alone, then
// storing it and telling 64 viewers connected over WebSockets (the state
// worked out once and handed to every connection), on games of 20 and 200
// deals. The difference is what the viewers add to storing a deal: it must
// stay under 1 ms. A third figure follows one update until all 64 viewers
// have it, on the same machine, everything on 127.0.0.1.
#include "benchgames.h"
#include "core/scoring.h"
#include "live/liveserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kViewers = 64;
constexpr int kNombre = 5;

// A game being played, with the live table serving it to 64 viewers.
struct LiveRoom {
    velmora::Game game;
    velmora::live::LiveServer server{game};
    std::vector<std::unique_ptr<QWebSocket>> viewers;
    int received = 0;
    int next = 0;
    velmora::TCALCUL deal;
    std::int32_t score = 0;

    explicit LiveRoom(int deals, bool withViewers) : game(velmora::bench::gameOf(deals, kNombre))
    {
        next = deals + 1;
        deal = velmora::bench::dealNumber(next, kNombre);
        deal.VISIBLE = true;
        score = velmora::CALCULSCORE(deal, kNombre).L;
        if (!server.start(QHostAddress(QHostAddress::LocalHost), 0) || !withViewers)
            return;
        QUrl url = server.url();
        url.setScheme(QStringLiteral("ws"));
        url.setPath(url.path() + QStringLiteral("ws"));
        for (int i = 0; i < kViewers; ++i) {
            viewers.push_back(std::make_unique<QWebSocket>());
            QObject::connect(viewers.back().get(), &QWebSocket::binaryMessageReceived, viewers.back().get(),
                             [this](const QByteArray &) { ++received; });
            viewers.back()->open(url);
        }
        QElapsedTimer waited;
        waited.start();
        while (server.viewers() < kViewers && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // The deal added after the last one, as the score dialog's "Ok" does;
    // the same slot every time, so that the game keeps its size.
    void store()
    {
        game.storeDeal(next, deal);
        game.AJOUTEPARTIE(next, score);
    }

    // Lets every message reach its viewer.
    bool deliver(int expected)
    {
        QElapsedTimer waited;
        waited.start();
        while (received < expected && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return received >= expected;
    }
};

void BM_StoreDeal(benchmark::State &state)
{
    LiveRoom room(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        room.store();
        benchmark::DoNotOptimize(room.game.JOUEUR[1].TOTAL);
    }
}

// The state alone, as it is worked out once for all the viewers.
void BM_State(benchmark::State &state)
{
    LiveRoom room(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(room.server.state());
}

void BM_StoreDealAndTell64Viewers(benchmark::State &state)
{
    LiveRoom room(static_cast<int>(state.range(0)), true);
    if (room.server.viewers() != kViewers) {
        state.SkipWithError("the viewers did not connect");
        return;
    }
    room.deliver(kViewers);
    for (auto _ : state) {
        room.store();
        benchmark::DoNotOptimize(room.server.publish());
        state.PauseTiming();
        // The messages leave at the next turn of the event loop.
        if (!room.deliver(room.received + kViewers))
            state.SkipWithError("a viewer missed an update");
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(room.server.state().size());
}

void BM_UpdateReaches64Viewers(benchmark::State &state)
{
    LiveRoom room(static_cast<int>(state.range(0)), true);
    if (room.server.viewers() != kViewers) {
        state.SkipWithError("the viewers did not connect");
        return;
    }
    room.deliver(kViewers);
    for (auto _ : state) {
        room.store();
        room.server.publish();
        if (!room.deliver(room.received + kViewers))
            state.SkipWithError("a viewer missed an update");
    }
}

BENCHMARK(BM_StoreDeal)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_State)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreDealAndTell64Viewers)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateReaches64Viewers)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
