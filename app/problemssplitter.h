#pragma once

#include <wx/splitter.h>

class qvProblemsPanel;

// The tree above, the problems panel below when it is shown. The panel keeps its height
// when the window is resized (the tree takes the rest, and always keeps a few rows); the
// height the user drags it to and whether it is shown are kept for the next start.
class qvProblemsSplitter : public wxSplitterWindow {
public:
    explicit qvProblemsSplitter(wxWindow* parent);

    // The two panes, made as children of the splitter; the panel starts hidden.
    void SetPanes(wxWindow* tree, qvProblemsPanel* problems);
    // Shows or hides the panel. The user's choice (`remember`) is kept for the next
    // start; the panel opening by itself for a file with problems is not.
    void ShowProblems(bool show, bool remember);
    bool IsProblemsShown() const { return IsSplit(); }
    // Where the sash goes for the panel's height in the splitter as it is now.
    int GetProblemsSashPosition() const;

private:
    void Remember();

    wxWindow* m_Tree = nullptr;
    qvProblemsPanel* m_Problems = nullptr;
    int m_ProblemsHeight = 0; // the panel's height, kept when the window is resized
    bool m_SashDragged = false;
};
