// SPDX-License-Identifier: GPL-3.0-or-later
// The kit's list box with long lists, as the main window uses it: a new line
// added and selected (a call recorded), and every line rebuilt (the names
// refreshed), each with the paint that follows in the message loop. The
// "PerLineSizes" runs measure every line's text as a list without uniform
// line sizes does, for comparison. Prints figures, asserts nothing.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QListWidget>
#include <cstdio>

#include "platform/api/win_constants.h"
#include "platform/qt/zapp.h"
#include "platform/qt/zapp_frame.h"
#include "platform/qt/zlist_box.h"
#include "platform/qt/zpane.h"

namespace {

zApp& App() {
    static int argc = 1;
    static char szName[] = "bench_zlist_box";
    static char* argv[] = {szName, nullptr};
    static zApp* p = new zApp(argc, argv);
    return *p;
}

// The main window's list: 550 × 160 pixels on the frame's pane.
struct ListWindow {
    explicit ListWindow(int bPerLineSizes)
        : frame(nullptr, zRect::FromSize(0, 0, 576, 235), WS_CAPTION | WS_SYSMENU, "Rufwacht"),
          pane(&frame),
          list(&pane, 150, zRect::FromSize(12, 30, 550, 160), WS_VSCROLL | WS_BORDER | LBS_NOTIFY) {
        if (bPerLineSizes) static_cast<QListWidget*>(list.Widget())->setUniformItemSizes(false);
        frame.Show(SW_SHOWNORMAL);
        QCoreApplication::processEvents();
    }
    void Fill(int nLines) {
        for (int i = 0; i < nLines; ++i) list.AddString(Line(i));
    }
    static const char* Line(int i) {
        static char sz[96];
        std::snprintf(sz, sizeof sz, "0%d->1 @1\tAnrufer %d\t03:34  20.12.26", 300000000 + i, i);
        return sz;
    }
    zAppFrame frame;
    zPane pane;
    zListBox list;
};

// One call recorded into a list of range(0) lines: the line added, selected
// and painted. The line goes again outside the timing, so the list keeps its
// length.
void RecordCall(benchmark::State& state, int bPerLineSizes) {
    App();
    ListWindow w(bPerLineSizes);
    int nLines = int(state.range(0));
    w.Fill(nLines);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        w.list.AddString(ListWindow::Line(nLines));
        w.list.SetFocus();
        w.list.SetCurSel(w.list.GetCount() - 1);
        QCoreApplication::processEvents();
        state.PauseTiming();
        w.list.DeleteString(w.list.GetCount() - 1);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// Every line rebuilt: the list emptied, range(0) lines added, the old
// selection put back and painted.
void RebuildLines(benchmark::State& state, int bPerLineSizes) {
    App();
    ListWindow w(bPerLineSizes);
    int nLines = int(state.range(0));
    w.Fill(nLines);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        int nSel = w.list.GetCurSel();
        w.list.ResetContent();
        w.Fill(nLines);
        w.list.SetFocus();
        w.list.SetCurSel(nSel);
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * nLines);
}

void BM_ListBoxRecordCall(benchmark::State& state) {
    RecordCall(state, 0);
}
void BM_ListBoxRecordCall_PerLineSizes(benchmark::State& state) {
    RecordCall(state, 1);
}
void BM_ListBoxRebuildLines(benchmark::State& state) {
    RebuildLines(state, 0);
}
void BM_ListBoxRebuildLines_PerLineSizes(benchmark::State& state) {
    RebuildLines(state, 1);
}

BENCHMARK(BM_ListBoxRecordCall)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxRecordCall_PerLineSizes)
    ->Arg(10)
    ->Arg(10000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxRebuildLines)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxRebuildLines_PerLineSizes)
    ->Arg(10000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
