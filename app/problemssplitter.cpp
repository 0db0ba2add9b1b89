#include "app/problemssplitter.h"

#include "app/problemspanel.h"

#include <wx/config.h>

#include <algorithm>

qvProblemsSplitter::qvProblemsSplitter(wxWindow* parent)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxSP_LIVE_UPDATE | wxSP_3DSASH | wxSP_NOBORDER) {
    SetSashGravity(1.0);
    SetMinimumPaneSize(FromDIP(60));
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // The panel keeps its height; the toolkit's gravity alone loses it when a
        // relayout passes through a zero size.
        // After the splitter's own handling of the size, which comes next.
        CallAfter([this] {
            if (IsSplit() && GetClientSize().y > 0)
                SetSashPosition(GetProblemsSashPosition());
        });
    });
    // Only the user's drag sets the height: the splitter also tells of the moves it makes
    // itself while a relayout passes through small sizes.
    Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent& event) {
        event.Skip();
        m_SashDragged = true;
    });
    Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& event) {
        event.Skip();
        if (!m_SashDragged)
            return;
        m_SashDragged = false;
        m_ProblemsHeight = GetClientSize().y - event.GetSashPosition();
        Remember();
    });
}

void qvProblemsSplitter::SetPanes(wxWindow* tree, qvProblemsPanel* problems) {
    m_Tree = tree;
    m_Problems = problems;
    Initialize(m_Tree);
    m_Problems->Hide();
}

int qvProblemsSplitter::GetProblemsSashPosition() const {
    // The panel keeps its height where the window has room for it, and the tree always
    // keeps a few rows.
    const int size = GetClientSize().y;
    const int least = GetMinimumPaneSize();
    const int treeLeast = std::max(least, FromDIP(100));
    if (size <= 0)
        return treeLeast;
    const int height = std::max(least, std::min(m_ProblemsHeight, size - treeLeast));
    return std::max(size - height, std::min(treeLeast, size - least));
}

void qvProblemsSplitter::ShowProblems(bool show, bool remember) {
    if (show != IsProblemsShown()) {
        if (show) {
            m_Problems->FollowNow();
            // A height from the settings file is taken only where it can be a height.
            int height = FromDIP(150);
            long stored = 0;
            if (wxConfigBase* config = wxConfigBase::Get())
                if (config->Read("/Problems/Height", &stored) && stored > 0 && stored <= 100000)
                    height = static_cast<int>(stored);
            m_ProblemsHeight = height;
            SplitHorizontally(m_Tree, m_Problems, GetProblemsSashPosition());
        } else {
            Unsplit(m_Problems);
        }
    }
    if (remember)
        Remember();
}

void qvProblemsSplitter::Remember() {
    wxConfigBase* config = wxConfigBase::Get();
    if (!config)
        return;
    config->Write("/Problems/Shown", IsProblemsShown());
    if (IsProblemsShown() && m_ProblemsHeight > 0)
        config->Write("/Problems/Height", m_ProblemsHeight);
}
