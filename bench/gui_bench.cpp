// Speed and memory of the editor itself, under an X server (xvfb-run): start-up, opening
// and saving large files, moving a trigger with many conditions, adding through a wizard.
// Prints the median of several runs of each.
#include "app/flarewick.h"
#include "app/problemspanel.h"
#include "app/flarewickapp.h"
#include "app/heap.h"
#include "app/playbacksview.h"
#include "app/schedulelist.h"
#include "app/schedulewindow.h"
#include "app/simulatedialog.h"
#include "analysis/timeline.h"
#include "model/recoveryfile.h"
#include "generator.h"
#include "tree/triggertreectrl.h"
#include "wizard/wizard.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/spinctrl.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <ctime>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void Pump() {
    for (int i = 0; i < 3; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// Paints the window now, as the first idle time after a command would.
void Paint(wxWindow* window) {
    window->Refresh();
    window->Update();
}

// Opens a file as the user waits for it: to the first paint, and on until every shown view
// (the problems panel above all, which the file's findings may open) is up to date and drawn.
void OpenAndShow(qvFlarewick* frame, const std::string& path) {
    frame->OpenFile(path);
    Paint(frame);
    Pump();
    Paint(frame);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Time(const std::function<void()>& setup, const std::function<void()>& measured, int runs = 5) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (setup)
            setup();
        const auto start = Clock::now();
        measured();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return Median(ms);
}

std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = "/tmp/flarewick-gui-bench-" + std::to_string(getpid()) + "-" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A file of `triggers` triggers whose first one has `conditions` conditions.
std::string WithManyConditions(int triggers, int conditions) {
    std::string text = "\r\ntrigger = poweron\r\n";
    for (int i = 0; i < conditions; ++i)
        text += "condition = hour, " + std::to_string(i % 24) + "\r\n";
    return text + GenerateTriggerFile(triggers - 1);
}

long PeakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Answers every wizard with Finish on its first chain, as fast as the pages allow.
class FinishWizards : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        auto* wizard = dynamic_cast<qvWizard*>(dialog);
        if (!wizard)
            return wxID_CANCEL;
        while (wizard->GetCurrentPage()) {
            wxWindow* forward = wizard->FindWindow(wxID_FORWARD);
            wxCommandEvent press(wxEVT_BUTTON, wxID_FORWARD);
            press.SetEventObject(forward);
            forward->HandleWindowEvent(press);
            if (wizard->GetReturnCode() == wxID_OK)
                break;
        }
        return wizard->GetReturnCode();
    }
    void Exit(wxDialog*) override {}
};

void Report(const char* what, double ms) { std::printf("%-72s %10.1f ms\n", what, ms); }

// The schedule window on the 10k file (2,500 clock triggers): a week opened, then one edit
// with the window open, read again as the main window will ask it to; the simulate dialog.
void BenchWindows(qvFlarewick* frame, int triggers = 10000) {
    qvTriggerTreeCtrl* tree = frame->GetTree();
    const std::string size = std::to_string(triggers) + " triggers";
    const std::string path = WriteFile("schedule.txt", GenerateTriggerFile(triggers));
    frame->OpenFile(path);
    Paint(frame);
    qvScheduleWindow* schedule = nullptr;
    auto closeSchedule = [&] {
        if (schedule)
            schedule->Destroy();
        Pump();
    };
    auto openSchedule = [&] {
        schedule = new qvScheduleWindow(frame, frame->GetDocumentViews());
        schedule->Show();
        Pump(); // the toolkit maps and paints it
        Paint(schedule);
    };
    Report(("schedule window of a week, " + size + " (shown, painted)").c_str(), Time(closeSchedule, openSchedule));
    std::printf("  (%d rows)\n", schedule->GetList()->GetItemCount());
    tree->SelectItem(tree->GetItemAt({static_cast<size_t>(triggers / 2)}));
    Pump();
    // The edit as the main window has it, then what the schedule adds when the window
    // calls Rebuild after it.
    std::vector<double> edit, rebuild;
    for (int i = 0; i < 5; ++i) {
        auto start = Clock::now();
        tree->MoveItemDown();
        Paint(frame);
        edit.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        start = Clock::now();
        schedule->Rebuild();
        Pump(); // reads the tree again, and paints the window it changed
        rebuild.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    Report("  an edit (Down), main window painted", Median(edit));
    Report("  then the schedule's Rebuild, painted", Median(rebuild));
    std::vector<double> rebuildAlone;
    for (int i = 0; i < 5; ++i) {
        tree->MoveItemDown();
        Paint(frame);
        Pump();
        const auto start = Clock::now();
        schedule->Rebuild();
        wxTheApp->ProcessPendingEvents();
        rebuildAlone.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    Report("  of which reading the tree again (no paint)", Median(rebuildAlone));
    schedule->Destroy();

    qvSimulateDialog* simulate = nullptr;
    auto closeSimulate = [&] {
        if (simulate)
            simulate->Destroy();
        Pump();
    };
    auto openSimulate = [&] {
        simulate = new qvSimulateDialog(frame, frame->GetDocumentViews());
        simulate->Show();
        Pump();
        Paint(simulate);
    };
    Report(("simulate dialog, " + size + " (shown, painted)").c_str(), Time(closeSimulate, openSimulate));
    simulate->GetEventChoice()->SetSelection(1); // a contact closes
    wxCommandEvent choose(wxEVT_CHOICE, simulate->GetEventChoice()->GetId());
    choose.SetEventObject(simulate->GetEventChoice());
    simulate->GetEventChoice()->HandleWindowEvent(choose);
    simulate->GetNumberCtrl()->SetValue(1);
    Report("  Simulate close:1 (a quarter of the triggers start)", Time({}, [&] {
               simulate->Simulate();
               Paint(simulate);
           }));
    simulate->Destroy();
    Pump();
    std::remove(path.c_str());
}

// Paste of many triggers (the generated file's text) after the middle trigger of the 10k
// file, as a user pastes into a real file, then its undo and its redo, each with the
// window's paint; then the same into an empty file. Each figure is also given against the
// save of the 10k file in the same run, as the machine's speed drifts.
// Opening alone, with the problems panel hidden and shown, and shown for a file with a
// finding per record: the lines of the full run.
void BenchOpen(qvFlarewick* frame, int triggers = 10000) {
    for (const bool spaced : {false, true}) {
        const std::string path = WriteFile("open.txt", GenerateTriggerFile(triggers, spaced));
        for (const bool shown : {false, true}) {
            if (spaced && !shown)
                continue;
            frame->ShowProblems(shown, false);
            Report(("open " + std::to_string(triggers) + " triggers to the first paint" +
                    (shown ? ", problems panel shown" : "") + (spaced ? ", a finding per record" : ""))
                       .c_str(),
                   Time({}, [&] {
                       OpenAndShow(frame, path);
                   }, triggers >= 100000 ? 3 : 9));
        }
        std::remove(path.c_str());
    }
    frame->ShowProblems(false, false);
}

// Expand All of a file read whole: every trigger's items made and opened, then painted;
// with the heap it takes (each run opens the file afresh).
void BenchExpandAll(qvFlarewick* frame, int triggers = 10000) {
    qvTriggerTreeCtrl* tree = frame->GetTree();
    const std::string text = GenerateTriggerFile(triggers);
    const std::string path = WriteFile("expand.txt", text);
    size_t heapOpened = 0, heapExpanded = 0;
    auto heap = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
    Report(("Expand All of " + std::to_string(triggers) + " triggers, painted").c_str(),
           Time([&] {
                    frame->OpenFile(path);
                    Paint(frame);
                    heapOpened = heap();
                },
                [&] {
                    tree->ExpandAllTriggers(tree->GetRootItem());
                    Paint(frame);
                    heapExpanded = heap();
                },
                triggers >= 100000 ? 1 : 3));
    std::printf("    (the heap grew by %.1f x the file)\n",
                static_cast<double>(heapExpanded - heapOpened) / static_cast<double>(text.size()));
    std::remove(path.c_str());
}

// A save with the problems panel shown, against the write alone: what the views cost when
// every record's load place changes and nothing else does.
void BenchSave(qvFlarewick* frame, int triggers = 10000) {
    qvTriggerTreeCtrl* tree = frame->GetTree();
    const std::string path = WriteFile("save.txt", GenerateTriggerFile(triggers));
    const std::string saved = path + ".saved";
    frame->ShowProblems(true, false);
    frame->OpenFile(path);
    Paint(frame);
    Pump();
    const int runs = triggers >= 100000 ? 3 : 5;
    const std::string label = std::to_string(triggers) + " triggers";
    const double write = Time({}, [&] { tree->SaveFile(saved); }, runs);
    Report(("save " + label).c_str(), write);
    const double shown = Time({}, [&] {
        frame->SaveFile(saved);
        Paint(frame);
        Pump();
    }, runs);
    Report(("save " + label + ", views updated").c_str(), shown);
    std::printf("    (%.1f x the write alone)\n", shown / write);
    frame->ShowProblems(false, false);
    std::remove(path.c_str());
    std::remove(saved.c_str());
}

void BenchPaste(qvFlarewick* frame, int runs = 3) {
    qvTriggerTreeCtrl* tree = frame->GetTree();
    qvDocumentHistory& history = tree->GetHistory();
    const std::string path = WriteFile("paste.txt", GenerateTriggerFile(10000));
    const std::string empty = WriteFile("paste-empty.txt", "");
    const std::string saved = path + ".saved";
    frame->OpenFile(path);
    const double save = Time({}, [&] { tree->SaveFile(saved); });
    Report("save 10000 triggers (the reference of the paste figures)", save);
    auto report = [save](const std::string& what, double ms) {
        std::printf("%-72s %10.1f ms %7.1f x the save\n", what.c_str(), ms, ms / save);
    };
    for (const bool intoFile : {true, false}) {
        const std::string where = intoFile ? "" : " (into an empty file)";
        double pasteOf1000 = 0;
        for (const int triggers : {1000, 10000}) {
            const wxString text = wxString::FromUTF8(GenerateTriggerFile(triggers));
            const std::string label = "paste " + std::to_string(triggers) + " triggers" + where;
            frame->OpenFile(intoFile ? path : empty);
            if (intoFile)
                tree->SelectItem(tree->GetItemAt({5000}));
            Paint(frame);
            Pump();
            std::vector<double> paste, undo, redo;
            for (int i = 0; i < runs; ++i) {
                auto start = Clock::now();
                tree->PasteText(text);
                Paint(frame);
                paste.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                start = Clock::now();
                history.Undo();
                Paint(frame);
                undo.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                start = Clock::now();
                history.Redo();
                Paint(frame);
                redo.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                history.Undo();
                history.ClearCommands(); // each run's copies would stay held otherwise
                Pump();
            }
            report(label, Median(paste));
            report("undo " + label, Median(undo));
            report("redo " + label, Median(redo));
            if (triggers == 1000)
                pasteOf1000 = Median(paste);
            else
                std::printf("  10 x the triggers: %.1f x the time of the paste\n",
                            Median(paste) / pasteOf1000);
        }
    }
    std::remove(path.c_str());
    std::remove(empty.c_str());
    std::remove(saved.c_str());
}

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The schedule window over a year, in its own process so that the peak memory is its own:
// building the year's rows, the heap they hold, and an edit with the year shown. `kind` is
// "generated" (the benchmark file) or "every-hour" (clock triggers firing every hour).
int BenchScheduleYear(const std::string& kind, int triggers) {
    const std::string text =
        kind == "every-hour" ? GenerateEveryHourFile(triggers) : GenerateTriggerFile(triggers);
    const std::string path = WriteFile("year.txt", text);
    qvFlarewick* frame = qvShowMainWindow(wxArrayString());
    qvTriggerTreeCtrl* tree = frame->GetTree();
    frame->OpenFile(path);
    Paint(frame);
    Pump();
    std::printf("%s, %d triggers\n", kind.c_str(), triggers);
    long rssBefore = PeakRssKb();
    size_t heapBefore = HeapInUse();
    auto start = Clock::now();
    auto* schedule = new qvScheduleWindow(frame, frame->GetDocumentViews());
    schedule->Show();
    Pump();
    Paint(schedule);
    Report("  the window of a week: built, shown and painted",
           std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    // What the window holds over what it held before, per row of the list.
    auto held = [&heapBefore, &rssBefore, schedule] {
        const double bytes = static_cast<double>(HeapInUse()) - static_cast<double>(heapBefore);
        const long rows = schedule->GetList()->GetItemCount();
        std::printf("  %s\n", static_cast<const char*>(schedule->GetSummary()->GetLabel().utf8_str()));
        std::printf("  %ld rows; heap held %+.1f MB (%.1f bytes a row); peak RSS grew %.1f MB\n", rows,
                    bytes / 1e6, rows ? bytes / static_cast<double>(rows) : 0.0,
                    static_cast<double>(PeakRssKb() - rssBefore) / 1024.0);
    };
    held();
    rssBefore = PeakRssKb();
    heapBefore = HeapInUse();
    wxChoice* span = schedule->GetSpanChoice();
    auto choose = [span](int selection) {
        span->SetSelection(selection);
        wxCommandEvent event(wxEVT_CHOICE, span->GetId());
        event.SetInt(selection);
        event.SetEventObject(span);
        span->HandleWindowEvent(event);
    };
    start = Clock::now();
    choose(qvScheduleWindow::SpanYear);
    Paint(schedule);
    Report("  a year chosen: built and painted",
           std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    held();
    tree->SelectItem(tree->GetItemAt({static_cast<size_t>(triggers / 2)}));
    std::vector<double> rebuild;
    for (int i = 0; i < 3; ++i) {
        tree->MoveItemDown();
        Paint(frame);
        Pump();
        start = Clock::now();
        schedule->Rebuild();
        Pump();
        rebuild.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    Report("  an edit with the year shown: the schedule's Rebuild, painted", Median(rebuild));
    std::printf("  peak RSS of the process: %.1f MB\n", static_cast<double>(PeakRssKb()) / 1024.0);
    schedule->Destroy();
    frame->Destroy();
    Pump();
    std::remove(path.c_str());
    return 0;
}

// Remove, Move, undo and redo in the middle of the 10k file with every view of the document
// open (the problems panel, a week's schedule, the simulate dialog with a simulation shown),
// against the same edits with every view closed: the main window painted after the edit,
// then the views brought up to date (they follow once the edit's events are done).
void BenchEveryWindow(qvFlarewick* frame, int triggers = 10000) {
    qvTriggerTreeCtrl* tree = frame->GetTree();
    const std::string path = WriteFile("every.txt", GenerateTriggerFile(triggers));
    frame->OpenFile(path);
    Paint(frame);
    Pump();
    qvDocumentHistory& history = tree->GetHistory();
    const size_t middle = static_cast<size_t>(triggers / 2);
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"Remove", [&] {
             tree->SelectItem(tree->GetItemAt({middle}));
             tree->RemoveTreeItem();
         }},
        {"undo", [&] { history.Undo(); }},
        {"Move", [&] {
             tree->SelectItem(tree->GetItemAt({middle}));
             tree->MoveItemDown();
         }},
        {"undo", [&] { history.Undo(); }},
        {"redo", [&] { history.Redo(); }},
        {"undo", [&] { history.Undo(); }},
    };
    // The medians over the steps, each step five times: the edit to the painted window,
    // and the views' update after it.
    // Of the views' update: the document's one reading, each view's own work (the problems
    // panel, the schedule, the simulate dialog), their paints.
    double readMs = 0, ownMs = 0, paintMs = 0;
    double viewMs[3] = {}, viewPaintMs[3] = {};
    auto measure = [&](double& edit, double& views) {
        std::vector<double> edits, updates, reads, owns, paints, each[3], eachPaint[3];
        for (int run = 0; run < 5; ++run)
            for (const Step& step : steps) {
                auto start = Clock::now();
                step.run();
                Paint(frame);
                edits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                start = Clock::now();
                // Each view painted, the main window's tree not again.
                frame->GetDocumentViews().GetReading();
                const auto read = Clock::now();
                qvDocumentView* const shown[3] = {
                    frame->IsProblemsShown() ? frame->GetProblemsPanel() : nullptr,
                    frame->GetSchedule() && frame->GetSchedule()->IsShown() ? frame->GetSchedule() : nullptr,
                    frame->GetSimulate() && frame->GetSimulate()->IsShown() ? frame->GetSimulate() : nullptr};
                auto at = read;
                for (int view = 0; view < 3; ++view) {
                    if (shown[view])
                        shown[view]->FollowNow();
                    const auto now = Clock::now();
                    each[view].push_back(std::chrono::duration<double, std::milli>(now - at).count());
                    at = now;
                }
                frame->GetDocumentViews().UpdateNow();
                const auto own = Clock::now();
                wxWindow* const windows[3] = {frame->IsProblemsShown() ? frame->GetProblemsPanel() : nullptr,
                                              shown[1] ? frame->GetSchedule() : nullptr,
                                              shown[2] ? frame->GetSimulate() : nullptr};
                at = own;
                for (int view = 0; view < 3; ++view) {
                    if (windows[view])
                        Paint(windows[view]);
                    const auto now = Clock::now();
                    eachPaint[view].push_back(std::chrono::duration<double, std::milli>(now - at).count());
                    at = now;
                }
                const auto end = Clock::now();
                updates.push_back(std::chrono::duration<double, std::milli>(end - start).count());
                reads.push_back(std::chrono::duration<double, std::milli>(read - start).count());
                owns.push_back(std::chrono::duration<double, std::milli>(own - read).count());
                paints.push_back(std::chrono::duration<double, std::milli>(end - own).count());
                Pump();
            }
        edit = Median(edits);
        views = Median(updates);
        readMs = Median(reads);
        ownMs = Median(owns);
        paintMs = Median(paints);
        for (int view = 0; view < 3; ++view) {
            viewMs[view] = Median(each[view]);
            viewPaintMs[view] = Median(eachPaint[view]);
        }
    };
    auto parts = [&] {
        std::printf("    of which the reading %.1f ms, the views' updates %.1f ms (problems %.1f, schedule %.1f, "
                    "simulate %.1f), their paints %.1f ms (%.1f, %.1f, %.1f)\n",
                    readMs, ownMs, viewMs[0], viewMs[1], viewMs[2], paintMs, viewPaintMs[0], viewPaintMs[1],
                    viewPaintMs[2]);
    };
    frame->ShowProblems(false, false);
    double closedEdit = 0, closedViews = 0;
    measure(closedEdit, closedViews);
    frame->ShowProblems(true, false);
    frame->ShowSchedule();
    qvSimulateDialog* simulate = frame->ShowSimulate();
    simulate->GetEventChoice()->SetSelection(1); // a contact closing
    simulate->Simulate();
    Pump();
    double openEdit = 0, openViews = 0;
    measure(openEdit, openViews);
    Report(("edit with every window open, " + std::to_string(triggers) + " triggers").c_str(), openEdit);
    Report("  then the views updated", openViews);
    parts();
    Report("  the same edit with every view closed (reference)", closedEdit);
    std::printf("  ratio: %.2f\n", openEdit / closedEdit);
    // The schedule showing its Playbacks view instead of the week: a week's timeline worked
    // out when the page is shown, then with every edit.
    qvScheduleWindow* schedule = frame->GetSchedule();
    std::vector<double> shows;
    for (int run = 0; run < 5; ++run) {
        // An edit and its undo with the week shown leave the timeline to be worked out.
        schedule->GetPages()->SetSelection(qvScheduleWindow::PageWeek);
        steps[0].run();
        frame->GetDocumentViews().UpdateNow();
        history.Undo();
        frame->GetDocumentViews().UpdateNow();
        Pump();
        const auto start = Clock::now();
        schedule->GetPages()->SetSelection(qvScheduleWindow::PagePlaybacks);
        Paint(schedule);
        shows.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    size_t changes = 0;
    for (const qvPlaybacksView::Lane& lane : schedule->GetPlaybacksView()->GetLanes())
        changes += lane.entries.size();
    Report("the Playbacks view of a week shown (worked out, painted)", Median(shows));
    std::printf("  (%zu lanes, %zu changes)\n", schedule->GetPlaybacksView()->GetLanes().size(), changes);
    double playbacksEdit = 0, playbacksViews = 0;
    measure(playbacksEdit, playbacksViews);
    Report("edit with every window open, the Playbacks view shown", playbacksEdit);
    Report("  then the views updated", playbacksViews);
    parts();
    // The same update in CPU time, which other work on the machine does not stretch: the
    // week shown against the Playbacks view shown, Remove and undo five times each.
    auto cpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    };
    auto updateCpu = [&](int page) {
        schedule->GetPages()->SetSelection(page);
        Pump();
        std::vector<double> times;
        for (int run = 0; run < 10; ++run) {
            (run % 2 ? steps[1] : steps[0]).run();
            Paint(frame);
            const double start = cpuMs();
            frame->GetDocumentViews().UpdateNow();
            Paint(frame->GetProblemsPanel());
            Paint(schedule);
            Paint(simulate);
            times.push_back(cpuMs() - start);
            Pump();
        }
        return Median(times);
    };
    // A year's span: chosen with the Playbacks view shown, worked out and painted.
    auto chooseSpan = [&](int span) {
        wxChoice* choice = schedule->GetSpanChoice();
        choice->SetSelection(span);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetInt(span);
        event.SetEventObject(choice);
        const auto start = Clock::now();
        choice->HandleWindowEvent(event);
        Paint(schedule);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    schedule->GetPages()->SetSelection(qvScheduleWindow::PagePlaybacks);
    Pump();
    const double year = chooseSpan(qvScheduleWindow::SpanYear);
    changes = 0;
    for (const qvPlaybacksView::Lane& lane : schedule->GetPlaybacksView()->GetLanes())
        changes += lane.entries.size();
    Report("  a year chosen, the Playbacks view shown (the list too, painted)", year);
    std::printf("  (%zu changes)\n", changes);
    chooseSpan(qvScheduleWindow::SpanWeek);
    Pump();
    const double weekCpu = updateCpu(qvScheduleWindow::PageWeek);
    const double playbacksCpu = updateCpu(qvScheduleWindow::PagePlaybacks);
    Report("  the views updated in CPU time, the week shown", weekCpu);
    Report("  the views updated in CPU time, the Playbacks view shown", playbacksCpu);
    schedule->GetPages()->SetSelection(qvScheduleWindow::PageWeek);
    frame->GetSchedule()->Hide();
    simulate->Hide();
    frame->ShowProblems(false, false);
    Pump();
    std::remove(path.c_str());
}

// What the schedule costs as the file grows, each size in turn in one process (the
// figures of one run compare): the power-cut rows of the coming week (worked out at open
// with the problems panel shown, and again after every edit of a clock trigger) and the
// Playbacks view of a week brought up to date after such an edit. The edit is Remove of
// the clock trigger in the middle of the file and its undo.
int BenchScheduleSizes(const std::vector<int>& sizes) {
    qvFlarewick* frame = qvShowMainWindow(wxArrayString());
    qvTriggerTreeCtrl* tree = frame->GetTree();
    qvDocumentHistory& history = tree->GetHistory();
    auto cpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    };
    const std::string empty = WriteFile("sizes-empty.txt", "");
    struct Line {
        std::string what;
        std::vector<double> ms; // by size
    };
    std::vector<Line> lines;
    auto report = [&lines](size_t row, const std::string& what, double ms) {
        if (lines.size() <= row)
            lines.push_back({what, {}});
        lines[row].ms.push_back(ms);
        Report(what.c_str(), ms);
    };
    for (const int triggers : sizes) {
        const int runs = triggers >= 1000000 ? 3 : 5;
        std::printf("%d triggers\n", triggers);
        frame->OpenFile(empty); // the last size's records gone before the next is made
        Pump();
        const std::string path = WriteFile("sizes.txt", GenerateTriggerFile(triggers));
        frame->ShowProblems(true, false);
        const auto start = Clock::now();
        frame->OpenFile(path);
        Paint(frame);
        report(0, "  open to the first paint, problems panel shown (its power-cut rows)",
               std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::remove(path.c_str());
        // The rows alone, on the editor's own reading (its records where the editor keeps them).
        const qvTriggerViews& views = frame->GetDocumentViews().GetReading().views;
        const wxDateTime now = wxDateTime::Today();
        const qvMoment today{now.GetYear(), now.GetMonth() + 1, now.GetDay(), 0, 0, 0};
        size_t cuts = 0;
        std::vector<double> rowTimes;
        for (int run = 0; run < runs; ++run) {
            const double begin = cpuMs();
            cuts = qvPowerCutProblems(views, today, 7).size();
            rowTimes.push_back(cpuMs() - begin);
        }
        report(1, "  the power-cut rows of the week alone (qvPowerCutProblems), CPU", Median(rowTimes));
        std::printf("    (%zu rows)\n", cuts);
        // The generated file's clock triggers are those at 1 modulo 4.
        const size_t clock = static_cast<size_t>(triggers / 2 / 4 * 4 + 1);
        auto edits = [&](int n) {
            std::vector<double> times;
            for (int run = 0; run < n; ++run) {
                for (const bool undo : {false, true}) {
                    if (undo) {
                        history.Undo();
                    } else {
                        tree->SelectItem(tree->GetItemAt({clock}));
                        tree->RemoveTreeItem();
                    }
                    Paint(frame);
                    const double begin = cpuMs();
                    frame->GetDocumentViews().UpdateNow();
                    if (frame->IsProblemsShown())
                        Paint(frame->GetProblemsPanel());
                    if (frame->GetSchedule() && frame->GetSchedule()->IsShown())
                        Paint(frame->GetSchedule());
                    times.push_back(cpuMs() - begin);
                    Pump();
                }
            }
            return Median(times);
        };
        // The Playbacks view's timelines alone, on the same reading.
        std::vector<double> laneTimes;
        for (int run = 0; run < runs; ++run) {
            const double begin = cpuMs();
            for (const int playback : qvTimelinePlaybacks(views))
                qvForEachTimelineEntry(views, playback, today, 7,
                                       [](const qvTimelineEntry&) { return true; });
            laneTimes.push_back(cpuMs() - begin);
        }
        report(2, "  the Playbacks view's timelines of the week alone, CPU", Median(laneTimes));
        report(3, "  views updated after an edit of a clock trigger, problems panel shown, CPU", edits(runs));
        frame->ShowProblems(false, false);
        qvScheduleWindow* schedule = frame->ShowSchedule();
        schedule->GetPages()->SetSelection(qvScheduleWindow::PagePlaybacks);
        Pump();
        Paint(schedule);
        report(4, "  the same, only the schedule's Playbacks view of a week shown, CPU", edits(runs));
        size_t changes = 0;
        for (const qvPlaybacksView::Lane& lane : schedule->GetPlaybacksView()->GetLanes())
            changes += lane.entries.size();
        std::printf("    (%zu lanes, %zu changes)\n", schedule->GetPlaybacksView()->GetLanes().size(),
                    changes);
        schedule->GetPages()->SetSelection(qvScheduleWindow::PageWeek);
        schedule->Hide();
        Pump();
    }
    std::printf("10 x the triggers:\n");
    for (const Line& line : lines) {
        std::printf("  %-70s", line.what.c_str() + 2);
        for (size_t i = 1; i < line.ms.size(); ++i)
            std::printf(" %6.1f x", line.ms[i] / line.ms[i - 1]);
        std::printf("\n");
    }
    frame->Destroy();
    Pump();
    std::remove(empty.c_str());
    return 0;
}

int Run(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--schedule") == 0)
        return BenchScheduleYear(argv[2], std::atoi(argv[3]));
    // "--schedule-sizes [N...]": 10k, 100k and 1M triggers unless given.
    if (argc >= 2 && std::strcmp(argv[1], "--schedule-sizes") == 0) {
        std::vector<int> sizes;
        for (int i = 2; i < argc; ++i)
            sizes.push_back(std::atoi(argv[i]));
        if (sizes.empty())
            sizes = {10000, 100000, 1000000};
        return BenchScheduleSizes(sizes);
    }

    // A separate process per file size keeps each peak memory figure its own.
    // "--rss N all": with every view of the document open as well.
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--rss") == 0) {
        const int triggers = std::atoi(argv[2]);
        const bool every = argc == 4 && std::strcmp(argv[3], "all") == 0;
        const std::string text = GenerateTriggerFile(triggers);
        const std::string path = WriteFile("rss.txt", text);
        qvFlarewick* frame = qvShowMainWindow(wxArrayString());
        Paint(frame);
        Pump();
        const long before = PeakRssKb();
        const size_t heapBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
        frame->OpenFile(path);
        Paint(frame);
        Pump();
        if (every) {
            frame->ShowProblems(true, false);
            Paint(frame->ShowSchedule());
            Paint(frame->ShowSimulate());
            Pump();
        }
        const size_t heapAfter = mallinfo2().uordblks + mallinfo2().hblkhd;
        std::printf("%d triggers, %zu bytes on disk%s\n", triggers, text.size(),
                    every ? ", every window open" : "");
        std::printf("  peak RSS: %ld KB, of which %ld KB since the window was shown (%.1f x the file)\n", PeakRssKb(),
                    PeakRssKb() - before, (PeakRssKb() - before) * 1024.0 / static_cast<double>(text.size()));
        std::printf("  heap held by the loaded tree: %zu KB (%.1f x the file)\n", (heapAfter - heapBefore) / 1024,
                    static_cast<double>(heapAfter - heapBefore) / static_cast<double>(text.size()));
        std::remove(path.c_str());
        return 0;
    }

    // One part of the run alone, with its number (triggers or runs) or its default.
    const struct {
        const char* flag;
        void (*bench)(qvFlarewick*, int);
        int number;
    } parts[] = {{"--every-window", BenchEveryWindow, 10000}, {"--paste", BenchPaste, 3}, {"--windows", BenchWindows, 10000},
                   {"--open", BenchOpen, 10000}, {"--expand-all", BenchExpandAll, 10000},
                   {"--save", BenchSave, 10000}};
    for (const auto& part : parts)
        if ((argc == 2 || argc == 3) && std::strcmp(argv[1], part.flag) == 0) {
            qvFlarewick* frame = qvShowMainWindow(wxArrayString());
            part.bench(frame, argc == 3 ? std::atoi(argv[2]) : part.number);
            frame->Destroy();
            Pump();
            return 0;
        }

    const auto startUp = Clock::now();
    qvFlarewick* frame = qvShowMainWindow(wxArrayString());
    Paint(frame);
    Report("start-up: window built, shown and painted",
           std::chrono::duration<double, std::milli>(Clock::now() - startUp).count());

    qvTriggerTreeCtrl* tree = frame->GetTree();
    for (int triggers : {1000, 10000, 100000}) {
        const std::string path = WriteFile(std::to_string(triggers) + ".txt", GenerateTriggerFile(triggers));
        const std::string saved = path + ".saved";
        const std::string label = std::to_string(triggers) + " triggers";
        Report(("open " + label + " to the first paint").c_str(),
               Time({}, [&] {
                   OpenAndShow(frame, path);
               }, triggers >= 100000 ? 3 : 5));
        Report(("save " + label).c_str(), Time({}, [&] { tree->SaveFile(saved); }, triggers >= 100000 ? 3 : 5));
        std::remove(path.c_str());
        std::remove(saved.c_str());
    }
    // With the problems panel shown, whose rows the first paint draws: the generated
    // file, and one whose every record a save writes differently (a finding per record
    // for the bar, the panel and the load places to carry).
    frame->ShowProblems(true, false);
    for (const bool spaced : {false, true})
        for (int triggers : {10000, 100000}) {
            const std::string path = WriteFile("shown.txt", GenerateTriggerFile(triggers, spaced));
            Report(("open " + std::to_string(triggers) + " triggers to the first paint, problems panel shown" +
                    (spaced ? ", a finding per record" : ""))
                       .c_str(),
                   Time({}, [&] {
                       OpenAndShow(frame, path);
                   }, triggers >= 100000 ? 3 : 5));
            std::remove(path.c_str());
        }
    frame->ShowProblems(false, false);

    for (int triggers : {10, 10000}) {
        const std::string path = WriteFile("many.txt", WithManyConditions(triggers, 1000));
        frame->OpenFile(path);
        tree->Expand(tree->GetFirstVisibleItem());
        wxTreeItemIdValue cookie;
        const std::string label = "down and up of a trigger with 1000 conditions, " + std::to_string(triggers) +
                                  " triggers";
        Report(label.c_str(), Time({}, [&] {
                   tree->MoveItemDown(tree->GetFirstChild(tree->GetRootItem(), cookie), 1);
                   tree->MoveItemUp(tree->GetNextChild(tree->GetRootItem(), cookie), 1);
                   Paint(frame);
               }));
        std::remove(path.c_str());
    }

    // Undo and redo through the history, in the middle of the file: a removal of a
    // trigger with everything below it, and a move.
    for (int triggers : {10, 10000}) {
        const std::string path = WriteFile("undo.txt", GenerateTriggerFile(triggers));
        frame->OpenFile(path);
        qvDocumentHistory& history = tree->GetHistory();
        const wxTreeItemId middle = tree->GetItemAt({static_cast<size_t>(triggers / 2)});
        tree->SelectItem(middle);
        tree->ExpandAllChildren(middle);
        const std::string size = ", " + std::to_string(triggers) + " triggers";
        // Undoes and redoes the step just done, five times, each followed by its paint.
        auto undoRedo = [&](const std::string& step) {
            std::vector<double> undo, redo;
            for (int i = 0; i < 5; ++i) {
                auto start = Clock::now();
                history.Undo();
                Paint(frame);
                undo.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                start = Clock::now();
                history.Redo();
                Paint(frame);
                redo.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            Report(("  undo of " + step + size).c_str(), Median(undo));
            Report(("  redo of " + step + size).c_str(), Median(redo));
        };
        // Without the problems panel, then with it open: it follows every step.
        for (const bool panel : {false, true}) {
            frame->ShowProblems(panel, false);
            const std::string with = panel ? " (problems panel open)" : "";
            tree->SelectItem(tree->GetItemAt({static_cast<size_t>(triggers / 2)}));
            tree->RemoveTreeItem();
            Paint(frame);
            undoRedo("Remove trigger" + with);
            history.Undo();
            tree->SelectItem(tree->GetItemAt({static_cast<size_t>(triggers / 2)}));
            tree->MoveItemDown();
            undoRedo("Move trigger down" + with);
            history.Undo();
        }
        if (triggers == 10000) {
            // The document read again and the panel's rows found again, as after an edit.
            auto refresh = [&] {
                frame->GetDocumentViews().Changed();
                frame->GetDocumentViews().UpdateNow();
            };
            Report("problems panel: finding them again, 10000 triggers", Time({}, refresh));
            Report("problems panel: the window painted after it", Time({}, [&] {
                       refresh();
                       Paint(frame);
                   }));
        }
        if (triggers == 10000) {
            Report("recovery copy of 10000 triggers", Time({}, [&] { frame->WriteRecovery(); }));
            tree->GetSession().RemoveRecovery();
            // Find: a step to the next match from the middle of the file, and a search
            // that finds nothing, which walks every item.
            tree->SelectItem(tree->GetItemAt({static_cast<size_t>(triggers / 2)}));
            frame->ShowFind();
            frame->GetFindField()->ChangeValue("Start show 99 on");
            Report("find: next match, 10000 triggers", Time({}, [&] {
                       frame->FindNext(true);
                       Paint(frame);
                   }));
            frame->GetFindField()->ChangeValue("no such title");
            Report("find: no match in 10000 triggers", Time({}, [&] { frame->FindNext(true); }));
            frame->HideFind();
            // A trigger read from the file holds its records until it is opened: opening one
            // makes its items; Expand All makes every trigger's (a new one each run, opened
            // from the file just read).
            size_t next = 100;
            Report("open a trigger never opened, 10000 triggers (its items made, painted)", Time({}, [&] {
                       const wxTreeItemId trigger = tree->GetItemAt({next++});
                       tree->Expand(trigger);
                       Paint(frame);
                   }));
            Report("Expand All of 10000 triggers, painted", Time([&] { frame->OpenFile(path); }, [&] {
                       tree->ExpandAllTriggers(tree->GetRootItem());
                       Paint(frame);
                   }, 3));
        }
        std::remove(path.c_str());
    }
    BenchWindows(frame);
    BenchEveryWindow(frame);
    BenchPaste(frame);

    frame->Destroy(); // not through Close: the bench's edits are nobody's to save
    Pump();
    frame = qvShowMainWindow(wxArrayString());
    tree = frame->GetTree();

    FinishWizards answer;
    answer.Register();
    frame->OpenFile(WriteFile("add.txt", GenerateTriggerFile(1000)));
    tree->SelectItem(tree->GetRootItem());
    Report("add a trigger through its wizard (1000 triggers)", Time({}, [&] {
               tree->AddTreeItem();
               Paint(frame);
           }));
    answer.Unregister();
    frame->Destroy();
    Pump();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qvPrepareHeap(); // as the editor's main does
    // Recovery copies go to a folder of the bench's, never the user's.
    char state[] = "/tmp/flarewick-gui-bench-state-XXXXXX";
    if (mkdtemp(state)) {
        setenv("XDG_STATE_HOME", state, 1);
        setenv("XDG_CONFIG_HOME", state, 1); // and its settings too
    }
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv)) {
        std::fputs("gui_bench needs a display: run it under xvfb-run\n", stderr);
        return 2;
    }
    wxTheApp->CallOnInit();
    int result;
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        result = Run(argc, argv);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    wxFileName::Rmdir(state, wxPATH_RMDIR_RECURSIVE);
    return result;
}
