/*
 * Builds wizard pages one at a time on an unshown frame, drives their controls through the test
 * helpers, and compares the value a page is bound to with what its controls show. Most tests hand
 * a page a local variable or a model object and check when the page writes to it: at construction,
 * on an edit, or not at all. Tests about how pages affect each other run a real qvConditionWizard,
 * whose pages share the wizard's working copy. Such a test deletes the object from GetObject and
 * destroys the wizard itself. The date page has its own fixture, which keeps the condition alive
 * for as long as the pages.
 */
#include "model/conditionobject.h"
#include "model/triggerobject.h"
#include "wizard/checklistpage.h"
#include "wizard/clockpage.h"
#include "wizard/conditionwizard.h"
#include "wizard/custompage.h"
#include "wizard/datepage.h"
#include "wizard/radiopage.h"
#include "wizard/spinpage.h"
#include "wizard/textpage.h"
#include "wizardhelpers.h"

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/frame.h>

#include <memory>

namespace {

// A wizard whose only page is the one a test builds (its successor: none).
class OnePageWizard : public qvWizard {
public:
    explicit OnePageWizard(wxWindow* parent) : qvWizard(parent, "test", wxNullBitmap) {}
    qvWizardPage* GetNextPage(int, qvWizardPage*) override { return nullptr; }
};

// The frame is never shown; it exists to be the parent of the wizard, and the wizard in turn is
// the parent of the pages a test creates. Pages a test leaves alone go away with the wizard in
// TearDown.
class PageTest : public testing::Test {
protected:
    void SetUp() override {
        m_Frame = new wxFrame(nullptr, wxID_ANY, "page test");
        m_Wizard = new OnePageWizard(m_Frame);
    }
    void TearDown() override {
        // wxWidgets does not delete a top-level window inside Destroy but queues it for the event
        // loop. Pump therefore comes after both calls, so that one test's windows are not left
        // pending when the next test starts.
        m_Wizard->Destroy();
        m_Frame->Destroy();
        Pump();
    }

    // Also the parent for the qvConditionWizard objects that some tests create next to m_Wizard.
    wxFrame* m_Frame = nullptr;
    OnePageWizard* m_Wizard = nullptr;
};

// A value outside the range becomes 1, not the nearest limit: 600 in 1..512 gives 1 rather than
// 512, and -5 in 0..23 gives 1 rather than 0. A 0 is kept where the range includes it, as in
// 0..127.
TEST_F(PageTest, SpinPagesCorrectOutOfRangeValuesToOne) {
    struct Case {
        int value, min, max, shown;
    } cases[] = {{600, 1, 512, 1}, {0, 1, 4, 1}, {4, 1, 4, 4}, {0, 0, 127, 0}, {-5, 0, 23, 1}, {24, 0, 23, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The page writes back into the variable it is given, so each case works on a copy and the
        // table stays as it is.
        int value = c.value;
        auto* page = new qvWizardPageSpinCtrl(m_Wizard, 6002, nullptr, value, "Number", c.min, c.max, "");
        EXPECT_EQ(value, c.shown); // written before the user touches anything
        EXPECT_EQ(page->GetSpinCtrl()->GetValue(), c.shown);
        EXPECT_TRUE(page->GetSpinCtrl()->HasFlag(wxSP_WRAP));
        // Moving the spinner to its upper limit must reach the bound variable at once, without a
        // step to another page. In the case 4 in 1..4 the value is there already, so the other
        // cases carry this check.
        SendSpin(page->GetSpinCtrl(), c.max);
        EXPECT_EQ(value, c.max);
        // The page is bound to the loop's local variable, so it is destroyed before that variable
        // goes out of scope.
        page->Destroy();
    }
}

// The text shown and the string written are separate arguments. Here they differ on purpose:
// "kept" must survive construction, and the first edit must store the whole field, "shown!",
// rather than add to the old string. Clearing the field counts as an edit too and stores an empty
// string.
TEST_F(PageTest, TextPagesWriteOnEveryChangeAndOnlyThen) {
    wxString value = "kept";
    auto* page = new qvWizardPageTextCtrl(m_Wizard, 6004, nullptr, "Name", "shown", value, "");
    EXPECT_EQ(page->GetTextCtrl()->GetValue(), "shown");
    EXPECT_EQ(value, "kept");
    page->GetTextCtrl()->AppendText("!");
    EXPECT_EQ(value, "shown!");
    page->GetTextCtrl()->Clear();
    EXPECT_EQ(value, "");
}

// Whether a field shows the start of its text. wxGTK's entry keeps its cursor in view;
// wxMSW reports the start of a selection as the cursor, so ask for the first character shown.
bool ShowsTheStart(wxTextCtrl* field) {
#ifdef __WXMSW__
    // Despite its name, this message returns a character index for a single-line edit control and
    // a line index only for a multiline one. A result of 0 means that no text is scrolled out of
    // view on the left.
    return ::SendMessage(static_cast<HWND>(field->GetHWND()), EM_GETFIRSTVISIBLELINE, 0, 0) == 0;
#else
    return field->GetInsertionPoint() == 0;
#endif
}

// A long default name shows how it begins: when built, and when the field gets the focus
// and the toolkit selects all of it with the cursor at the end. The field grows with the page.
TEST_F(PageTest, TextPagesShowTheStartOfALongName) {
    // Nothing in this test edits the text, so the variable must still be empty at the end: showing
    // a default name or moving its cursor is not a change.
    wxString value;
    const wxString name = "Day is Monday, Tuesday, Wednesday, Thursday, Friday, Saturday and Sunday";
    auto* page = new qvWizardPageTextCtrl(m_Wizard, 6006, nullptr, "Condition Name", name, value, "");
    wxTextCtrl* field = page->GetTextCtrl();
    EXPECT_EQ(field->GetInsertionPoint(), 0);

    // Sends the focus event straight to the field's handlers, so the result does not depend on
    // whether the hidden window can take the real focus. Pump follows so that anything the handler
    // leaves to the event loop is done before the checks.
    auto focus = [field] {
        wxFocusEvent event(wxEVT_SET_FOCUS, field->GetId());
        event.SetEventObject(field);
        field->HandleWindowEvent(event);
        Pump();
    };
    const long end = field->GetLastPosition();
#ifdef __WXMSW__
    field->SetSelection(0, end); // all of it, the cursor at the end, as focus from the keyboard selects
#else
    // The arguments are reversed to put the cursor at the end of the text. The selected range is
    // the same either way.
    field->SetSelection(end, 0); // all of it, the cursor at the end
#endif
    // Makes sure the field really is scrolled away from its start. Without this, the check after
    // focus() could pass even if the focus handler did nothing.
    ASSERT_FALSE(ShowsTheStart(field));
    focus();
    // Scrolling back to the start must not cost the selection: the whole text stays selected, so
    // that typing still replaces the default name.
    long from = -1, to = -1;
    field->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, end);
    EXPECT_TRUE(ShowsTheStart(field));

    // This time there is no selection, only a cursor inside the text. The focus handling must tell
    // the two situations apart and leave position 7 alone.
    field->SetInsertionPoint(7); // a cursor the user placed stays
    focus();
    EXPECT_EQ(field->GetInsertionPoint(), 7);
    EXPECT_EQ(value, "");

    // The limit of 500 on a page 600 wide leaves room for borders, yet fails if the field keeps a
    // fixed width.
    page->SetSize(600, 200);
    page->Layout();
    EXPECT_GT(field->GetSize().x, 500);
}

// Nine and ten are the two sides of the limit at which the layout changes. The lists carry no
// count; the closing nullptr marks their end, so a list without it would be read past its last
// entry.
TEST_F(PageTest, RadioPagesUseTwoColumnsAboveNineEntries) {
    const wchar_t* const nine[] = {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", nullptr};
    const wchar_t* const ten[] = {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10", nullptr};
    int value = 3;
    // Both pages get the address of the same int. The first shows that the stored value is used as
    // a zero-based selection, 3 being the fourth entry.
    auto* one = new qvWizardPageRadio(m_Wizard, 6001, nullptr, &value, "Pick", nine, "");
    EXPECT_EQ(one->GetRadioBox()->GetColumnCount(), 1u);
    EXPECT_EQ(one->GetRadioBox()->GetSelection(), 3);
    auto* two = new qvWizardPageRadio(m_Wizard, 6001, nullptr, &value, "Pick", ten, "");
    EXPECT_EQ(two->GetRadioBox()->GetColumnCount(), 2u);
    // Index 9 is the tenth entry, in the second column. It checks that the value stored is the
    // position in the list, whatever the column.
    SendRadio(two->GetRadioBox(), 9);
    EXPECT_EQ(value, 9);
}

// Each toggle computes the mask afresh from the seven check boxes instead of flipping one bit in
// the old mask. That is how a bit with no box disappears: it survives opening the page but not the
// first toggle.
TEST_F(PageTest, CheckListPagesRebuildTheMaskOnEveryToggle) {
    // 128 + 1 + 64 = 193, which is 0xC1. The boxes for bits 0 and 6 open checked, and bit 7 has no
    // box to show it.
    int mask = (1 << 7) | (1 << 0) | (1 << 6); // bit 7 is beyond the seven days
    auto* page = new qvWizardPageCheckListBox(m_Wizard, 6002, nullptr, &mask, "Select days:",
                                              qvConditionObject::DayTypeNames, "");
    wxCheckListBox* list = page->GetCheckListBox();
    EXPECT_EQ(list->GetCount(), 7u);
    EXPECT_TRUE(list->IsChecked(0));
    EXPECT_TRUE(list->IsChecked(6));
    EXPECT_FALSE(list->IsChecked(1));
    EXPECT_EQ(mask, 0xC1); // left alone until the first toggle
    Toggle(list, 1);
    // Bits 0, 1 and 6 are now checked: 1 + 2 + 64 = 67, which is 0x43. Bit 7 is gone because no
    // box contributes it.
    EXPECT_EQ(mask, 0x43);
    // Unchecks the three remaining boxes one by one, which must end at exactly 0 with no stray bit
    // left.
    Toggle(list, 0);
    Toggle(list, 1);
    Toggle(list, 6);
    EXPECT_EQ(mask, 0);
}

// A new trigger opens at 12:00:00. The "every hour" box only disables the hour spinner; the hour
// itself is kept in the trigger, so that unchecking the box brings the user's 7 back.
TEST_F(PageTest, ClockPageStates) {
    qvTriggerObject trigger;
    trigger.m_Type = TRIGGER_CLOCK;
    auto* page = new qvWizardPageTriggerClock(m_Wizard, 6002, nullptr, &trigger, "");
    EXPECT_EQ(PageTitle(page), "Time:");
    EXPECT_EQ(page->GetHourSpin()->GetValue(), 12);
    EXPECT_EQ(page->GetMinuteSpin()->GetValue(), 0);
    EXPECT_EQ(page->GetSecondSpin()->GetValue(), 0);
    EXPECT_FALSE(page->GetEveryHourCheck()->GetValue());
    EXPECT_TRUE(page->GetHourSpin()->IsEnabled());

    SendSpin(page->GetHourSpin(), 7);
    SendSpin(page->GetMinuteSpin(), 30);
    SendSpin(page->GetSecondSpin(), 15);
    // All three spinners write to the trigger at once. The written form puts an h after the hour
    // and a colon between minutes and seconds.
    EXPECT_EQ(trigger.WriteLine(), "trigger = clock, \"7h30:15\"");
    Click(page->GetEveryHourCheck(), true);
    EXPECT_FALSE(page->GetHourSpin()->IsEnabled());
    EXPECT_TRUE(trigger.m_EveryHour);
    EXPECT_EQ(trigger.m_Hours, 7);
    Click(page->GetEveryHourCheck(), false);
    EXPECT_TRUE(page->GetHourSpin()->IsEnabled());
    EXPECT_FALSE(trigger.m_EveryHour);
    EXPECT_EQ(page->GetHourSpin()->GetValue(), 7);

    // A second page on the same trigger must open in the state the trigger describes: box checked,
    // hour spinner disabled, but still showing the stored hour 7.
    trigger.m_EveryHour = true;
    auto* hourly = new qvWizardPageTriggerClock(m_Wizard, 6002, nullptr, &trigger, "");
    EXPECT_TRUE(hourly->GetEveryHourCheck()->GetValue());
    EXPECT_FALSE(hourly->GetHourSpin()->IsEnabled());
    EXPECT_EQ(hourly->GetHourSpin()->GetValue(), 7);
}

// The separators sit at the middle of the spinners, however tall the toolkit makes them.
TEST_F(PageTest, ClockSeparatorsAreCentred) {
    qvTriggerObject trigger;
    auto* page = new qvWizardPageTriggerClock(m_Wizard, 6002, nullptr, &trigger, "");
    // The page is not on screen, so it gets a size and a layout pass here. The rectangles compared
    // below only have a meaning after both.
    page->SetSize(page->GetBestSize());
    page->Layout();
    const wxRect spinner = page->GetHourSpin()->GetRect();
    int separators = 0;
    for (wxWindow* child : page->GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (!text || text->GetLabel() != ":")
            continue;
        // Counted so that the test cannot pass with the loop finding no separator at all. Two are
        // expected: between hours and minutes, and between minutes and seconds.
        ++separators;
        const wxRect rect = text->GetRect();
        // Controls sit on whole pixels, so centres can differ by a fraction. A text 16 high
        // centred on a spinner 25 high starts at 4, which puts its centre at 12 against 12.5.
        EXPECT_NEAR(rect.y + rect.height / 2.0, spinner.y + spinner.height / 2.0, 1.0);
    }
    EXPECT_EQ(separators, 2);
}

// The clock page differs from the single-spinner page: it does not correct the record when it
// opens. The spinners show the nearest value they can, 23 for 30 and 59 for 75, while the trigger
// keeps 30 and 75 until the user edits.
TEST_F(PageTest, ClockPageShowsOutOfRangeValuesWithoutChangingThem) {
    qvTriggerObject trigger;
    trigger.m_Type = TRIGGER_CLOCK;
    trigger.m_Hours = 30;
    trigger.m_Minutes = 75;
    auto* page = new qvWizardPageTriggerClock(m_Wizard, 6002, nullptr, &trigger, "");
    // Gives any event still queued from building the spinners a chance to run. One that wrote the
    // shown 23 or 59 back would then be caught by the checks on the trigger.
    Pump();
    EXPECT_EQ(page->GetHourSpin()->GetValue(), 23);
    EXPECT_EQ(page->GetMinuteSpin()->GetValue(), 59);
    EXPECT_EQ(trigger.m_Hours, 30);
    EXPECT_EQ(trigger.m_Minutes, 75);
}

// The shown texts again differ from the stored ones, which makes a write visible. Editing the
// parameters turns "now" into "alsox" and must leave "go" alone; a page that stored both fields on
// each edit would put "shown" into the trigger string.
TEST_F(PageTest, CustomPageFieldsWriteOnlyTheirOwnString) {
    qvTriggerObject trigger;
    trigger.m_CustomTrigger = "go";
    trigger.m_CustomParameters = "now";
    auto* page = new qvWizardPageTriggerCustom(m_Wizard, 6002, nullptr, "shown", trigger.m_CustomTrigger, "also",
                                               trigger.m_CustomParameters, "");
    EXPECT_EQ(trigger.m_CustomTrigger, "go");
    EXPECT_EQ(trigger.m_CustomParameters, "now");
    page->GetParametersCtrl()->AppendText("x");
    EXPECT_EQ(trigger.m_CustomParameters, "alsox");
    EXPECT_EQ(trigger.m_CustomTrigger, "go");
    page->GetTriggerCtrl()->Clear();
    EXPECT_EQ(trigger.m_CustomTrigger, "");
    EXPECT_EQ(trigger.m_CustomParameters, "alsox");
}

// An hour range takes in the whole of its end hour: the end hour's page says so for the
// hour chosen, typed or not, and has room for it in the page area the wizard sets.
TEST_F(PageTest, TheEndHourPageSaysTheRangeRunsToTheEndOfThatHour) {
    qvConditionObject range;
    range.m_Type = CONDITION_HOUR_RANGE;
    range.m_EndHour = 17;
    auto* wizard = new qvConditionWizard(&range, m_Frame);
    // Asking for the page after FirstPageId builds the type page without showing the wizard. The
    // following pages are then reached through GetNextWizardPage.
    qvWizardPage* type = wizard->GetNextPage(qvWizard::FirstPageId, nullptr);
    // Measured before the page is changed, because this is the room the note must fit into later.
    const wxSize area = wizard->GetLargestPageSize(type);
    // The casts rely on the chain an hour range has: type, start hour, end hour. The title check
    // below confirms that the chain is where the test expects it.
    auto* start = static_cast<qvWizardPageSpinCtrl*>(type->GetNextWizardPage());
    auto* end = static_cast<qvWizardPageSpinCtrl*>(start->GetNextWizardPage());
    ASSERT_EQ(PageTitle(end), "End Hour");
    EXPECT_EQ(start->GetNote(), "");
    EXPECT_EQ(end->GetNote(), "to 17 means until 17:59:59");
    SendSpin(end->GetSpinCtrl(), 9);
    EXPECT_EQ(end->GetNote(), "to 9 means until 9:59:59");
    // The note follows the text while it is being typed. An empty field leaves the note at 23, and
    // 99 is described as 23 because that is the spinner's upper limit.
    TypeInto(end->GetSpinCtrl(), "23");
    EXPECT_EQ(end->GetNote(), "to 23 means until 23:59:59");
    TypeInto(end->GetSpinCtrl(), "");
    EXPECT_EQ(end->GetNote(), "to 23 means until 23:59:59");
    TypeInto(end->GetSpinCtrl(), "99");
    EXPECT_EQ(end->GetNote(), "to 23 means until 23:59:59"); // as the spinner will take it
    EXPECT_LE(end->GetBestSize().x, area.x);
    // A page built anew for another start hour says it for the end hour chosen.
    SendSpin(end->GetSpinCtrl(), 20);
    // A changed start hour replaces the page behind it, so the end page must be fetched again
    // here; the old pointer is no longer the successor. The hour 20 chosen on the old page has to
    // appear on the new one.
    SendSpin(start->GetSpinCtrl(), 8);
    end = static_cast<qvWizardPageSpinCtrl*>(start->GetNextWizardPage());
    EXPECT_EQ(end->GetNote(), "to 20 means until 20:59:59");
    // GetObject returns the wizard's own working copy, not the local range. The wizard does not
    // delete it, so each test that builds one has to.
    delete wizard->GetObject();
    wizard->Destroy();
}

// Adds the condition that the date pages work on. Its type and its two "every" flags apply to both
// dates, while each page edits only the one date it is given.
class DatePageTest : public PageTest {
protected:
    // The page keeps the pointer to write choices through it, so the date must outlive the page.
    // It is usually one of the two dates in m_Condition, but a test may pass a date of its own.
    qvWizardPageConditionDate* Page(qvConditionObject::m_DateInfo* date, const char* title = "Date:") {
        return new qvWizardPageConditionDate(m_Wizard, 6004, nullptr, &m_Condition, date, title, "");
    }
    // A member rather than a local, so that it still exists when TearDown destroys pages a test
    // left open.
    qvConditionObject m_Condition;
};

// Both flags may already be set in a condition that is opened. The page then shows both boxes
// checked and both lists disabled; the refusal tested below concerns clicking, not opening.
TEST_F(DatePageTest, TheFourStates) {
    struct Case {
        bool everyMonth, everyDay;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.everyMonth << c.everyDay);
        m_Condition.m_EveryMonth = c.everyMonth;
        m_Condition.m_EveryDay = c.everyDay;
        // Months count from 0 and days from 1, so {11, 25} is December 25. The lists still show
        // that date when a flag disables them.
        m_Condition.m_StartDate = {11, 25};
        auto* page = Page(&m_Condition.m_StartDate);
        EXPECT_EQ(page->GetMonthCombo()->GetValue(), "December");
        EXPECT_EQ(page->GetDayCombo()->GetValue(), "25");
        EXPECT_EQ(page->GetMonthCombo()->GetCount(), 12u);
        EXPECT_EQ(page->GetDayCombo()->GetCount(), 31u);
        EXPECT_EQ(page->GetEveryMonthCheck()->GetValue(), c.everyMonth);
        EXPECT_EQ(page->GetEveryDayCheck()->GetValue(), c.everyDay);
        EXPECT_EQ(page->GetMonthCombo()->IsEnabled(), !c.everyMonth);
        EXPECT_EQ(page->GetDayCombo()->IsEnabled(), !c.everyDay);
        page->Destroy();
    }
}

// One flag at a time is accepted; whichever box comes second is refused with a message. A refusal
// has to undo everything: the box is cleared again, its list stays enabled and the flag in the
// condition is not set.
TEST_F(DatePageTest, BothBoxesAreRefusedInEitherOrder) {
    auto* page = Page(&m_Condition.m_StartDate);
    Click(page->GetEveryDayCheck(), true);
    EXPECT_TRUE(m_Condition.m_EveryDay);
    EXPECT_FALSE(page->GetDayCombo()->IsEnabled());
    // wxTEST_DIALOG expects the message box to open during the click and fails the test if none
    // does. The box is answered by the expectation, so the click returns.
    wxTEST_DIALOG(Click(page->GetEveryMonthCheck(), true),
                  ExpectMessage("At least a day or a month should be selected.", "Message"));
    EXPECT_FALSE(page->GetEveryMonthCheck()->GetValue());
    EXPECT_TRUE(page->GetMonthCombo()->IsEnabled());
    EXPECT_FALSE(m_Condition.m_EveryMonth);

    // Frees the day flag so that the same refusal can be reached from the other side, with the
    // month box first.
    Click(page->GetEveryDayCheck(), false);
    EXPECT_TRUE(page->GetDayCombo()->IsEnabled());
    Click(page->GetEveryMonthCheck(), true);
    EXPECT_FALSE(page->GetMonthCombo()->IsEnabled());
    EXPECT_TRUE(m_Condition.m_EveryMonth);
    wxTEST_DIALOG(Click(page->GetEveryDayCheck(), true),
                  ExpectMessage("At least a day or a month should be selected.", "Message"));
    EXPECT_FALSE(m_Condition.m_EveryDay);
    EXPECT_TRUE(page->GetDayCombo()->IsEnabled());
}

TEST_F(DatePageTest, ChoicesAreStoredUnchecked) {
    auto* page = Page(&m_Condition.m_EndDate);
    // Choose takes positions in the list. Position 1 is February and is stored as month 1, while
    // position 30 is the entry "31" and is stored as day 31.
    Choose(page->GetMonthCombo(), 1);
    Choose(page->GetDayCombo(), 30);
    EXPECT_EQ(m_Condition.m_EndDate.m_Month, 1); // 31 February is accepted as it is
    EXPECT_EQ(m_Condition.m_EndDate.m_Day, 31);
    // The start date keeps its default day, which shows that the page wrote only to the end date
    // it was given.
    EXPECT_EQ(m_Condition.m_StartDate.m_Day, 1);
}

// There is no entry for month 15 or day 99, so both lists stay blank. Blank must not be written
// back: the odd values remain until the user chooses something.
TEST_F(DatePageTest, ValuesOutsideTheListsOpenWithoutChange) {
    m_Condition.m_StartDate = {15, 99};
    auto* page = Page(&m_Condition.m_StartDate);
    Pump();
    EXPECT_EQ(page->GetMonthCombo()->GetValue(), "");
    EXPECT_EQ(page->GetDayCombo()->GetValue(), "");
    EXPECT_EQ(m_Condition.m_StartDate.m_Month, 15);
    EXPECT_EQ(m_Condition.m_StartDate.m_Day, 99);
}

TEST_F(DatePageTest, TheEndDatePageFollowsTheStartPagesFlags) {
    m_Condition.m_Type = CONDITION_DATE_RANGE;
    auto* wizard = new qvConditionWizard(&m_Condition, m_Frame);
    qvWizardPage* type = wizard->GetNextPage(qvWizard::FirstPageId, nullptr);
    auto* start = static_cast<qvWizardPageConditionDate*>(type->GetNextWizardPage());
    Click(start->GetEveryMonthCheck(), true);
    // Fetched only after the click, since the end page has to reflect the flag as it stands when
    // the user gets there.
    auto* end = static_cast<qvWizardPageConditionDate*>(start->GetNextWizardPage());
    EXPECT_EQ(PageTitle(end), "End Date:");
    EXPECT_TRUE(end->GetEveryMonthCheck()->GetValue());
    EXPECT_FALSE(end->GetMonthCombo()->IsEnabled());
    // The generated name reads the same flag, so "every month" replaces the month and only the two
    // days are left: 1 to 1.
    EXPECT_EQ(DescribePage(end->GetNextWizardPage()), "6006 Condition Name ['Date is every month 1 to 1']");
    delete wizard->GetObject();
    wizard->Destroy();
}

// The two "every" flags belong to the condition, so both date pages of a range show
// and refuse by the condition's flags, also when one is shown again after the other
// changed them.
TEST_F(DatePageTest, TheRangeRefusesBothFlagsThroughBackAndNext) {
    using Box = wxCheckBox* (qvWizardPageConditionDate::*)() const;
    // Pointers to the two getters let one test body serve all four cases. Comparing a pointer with
    // `month` later decides which list belongs to the box.
    const Box month = &qvWizardPageConditionDate::GetEveryMonthCheck;
    const Box day = &qvWizardPageConditionDate::GetEveryDayCheck;
    struct Case {
        const char* what;
        bool endFirst;
        Box first, second;
    } cases[] = {
        {"day on the end page, then month on the start page", true, day, month},
        {"month on the end page, then day on the start page", true, month, day},
        {"day on the start page, then month on the end page", false, day, month},
        {"month on the start page, then day on the end page", false, month, day},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvConditionObject range;
        range.m_Type = CONDITION_DATE_RANGE;
        auto* wizard = new qvConditionWizard(&range, m_Frame);
        // Run blocks until the wizard closes. The function given to ExpectWizard drives the wizard
        // meanwhile, and the return code it gives back ends the modal call.
        wxTEST_DIALOG(wizard->Run(), ExpectWizard<qvConditionWizard>([&](qvConditionWizard* w) {
                          // Looks up the current page at each use, because Press changes it. The
                          // cast holds only while a date page is showing, which is the case after
                          // the first Next.
                          auto page = [w] { return static_cast<qvWizardPageConditionDate*>(w->GetCurrentPage()); };
                          auto list = [&](Box box) {
                              return box == month ? page()->GetMonthCombo() : page()->GetDayCombo();
                          };
                          // Leaves the type page for the start date. Cases that begin on the end
                          // page need one more step.
                          Press(w, wxID_FORWARD);
                          if (c.endFirst)
                              Press(w, wxID_FORWARD);
                          Click((page()->*c.first)(), true);
                          // Moves to the other date page, backward or forward, where the flag just
                          // set must already be shown with its list disabled.
                          Press(w, c.endFirst ? wxID_BACKWARD : wxID_FORWARD);
                          EXPECT_EQ(PageTitle(page()), c.endFirst ? "Start Date:" : "End Date:");
                          EXPECT_TRUE((page()->*c.first)()->GetValue());
                          EXPECT_FALSE(list(c.first)->IsEnabled());
                          wxTEST_DIALOG(Click((page()->*c.second)(), true),
                                        ExpectMessage(qvWizardPageConditionDate::RefusalMessage, "Message"));
                          EXPECT_FALSE((page()->*c.second)()->GetValue());
                          EXPECT_TRUE(list(c.second)->IsEnabled());
                          // Finishing takes three presses from the start page (end page, name
                          // page, finish) and two from the end page. The limit keeps a wizard that
                          // will not close from looping forever.
                          for (int i = 0; i < 3 && w->GetReturnCode() != wxID_OK; ++i)
                              Press(w, wxID_FORWARD);
                          return w->GetReturnCode();
                      }));
        std::unique_ptr<qvConditionObject> result(wizard->GetObject());
        // Exactly the first flag of the case must have reached the record; the refused one must
        // not.
        EXPECT_EQ(result->m_EveryMonth, c.first == month);
        EXPECT_EQ(result->m_EveryDay, c.first == day);
        wizard->Destroy();
    }
}

// A flag cleared on the end page is clear on the start page shown again, which then
// takes the other flag.
TEST_F(DatePageTest, AFlagClearedOnTheOtherPageIsClearAfterBack) {
    m_Condition.m_Type = CONDITION_DATE_RANGE;
    auto* wizard = new qvConditionWizard(&m_Condition, m_Frame);
    wxTEST_DIALOG(wizard->Run(), ExpectWizard<qvConditionWizard>([&](qvConditionWizard* w) {
                      auto page = [w] { return static_cast<qvWizardPageConditionDate*>(w->GetCurrentPage()); };
                      Press(w, wxID_FORWARD);
                      Click(page()->GetEveryMonthCheck(), true);
                      Press(w, wxID_FORWARD);
                      // The flag was set on the start page and is cleared on the end page. Going
                      // back must show the cleared state, although the start page itself was left
                      // with the box checked.
                      Click(page()->GetEveryMonthCheck(), false);
                      Press(w, wxID_BACKWARD);
                      EXPECT_FALSE(page()->GetEveryMonthCheck()->GetValue());
                      EXPECT_TRUE(page()->GetMonthCombo()->IsEnabled());
                      Click(page()->GetEveryDayCheck(), true); // no refusal
                      EXPECT_FALSE(page()->GetDayCombo()->IsEnabled());
                      // Cancelling does not reset the working copy, so the flags can still be read
                      // from GetObject afterwards.
                      Press(w, wxID_CANCEL);
                      return w->GetReturnCode();
                  }));
    std::unique_ptr<qvConditionObject> result(wizard->GetObject());
    EXPECT_FALSE(result->m_EveryMonth);
    EXPECT_TRUE(result->m_EveryDay);
    wizard->Destroy();
}

// A day its month never has is said on the page, as a note (the date is still taken), and
// whether the condition then never holds.
TEST_F(DatePageTest, ADayTheMonthNeverHasIsSaid) {
    using Date = qvConditionObject::m_DateInfo;
    // Dates are given as {month from 0, day}, so {3, 31} is 31 April. `endPage` selects which of
    // the two dates the page edits, and an empty `note` means that nothing is said.
    struct Case {
        const char* what;
        int type;
        bool everyMonth, everyDay;
        Date start, end;
        bool endPage;
        const char* note;
    } cases[] = {
        {"31 April",
         CONDITION_DATE,
         false,
         false,
         {3, 31},
         {0, 1},
         false,
         "April never has a 31st day: this condition never holds."},
        {"30 February",
         CONDITION_DATE,
         false,
         false,
         {1, 30},
         {0, 1},
         false,
         "February never has a 30th day: this condition never holds."},
        {"29 February comes in leap years", CONDITION_DATE, false, false, {1, 29}, {0, 1}, false, ""},
        {"30 April", CONDITION_DATE, false, false, {3, 30}, {0, 1}, false, ""},
        {"31 December", CONDITION_DATE, false, false, {11, 31}, {0, 1}, false, ""},
        {"the 31st of every month", CONDITION_DATE, true, false, {3, 31}, {0, 1}, false, ""},
        {"a range from 31 April still holds in May",
         CONDITION_DATE_RANGE,
         false,
         false,
         {3, 31},
         {4, 5},
         false,
         "April never has a 31st day."},
        {"a range to 31 June",
         CONDITION_DATE_RANGE,
         false,
         false,
         {5, 1},
         {5, 31},
         true,
         "June never has a 31st day."},
        {"a range of days that never come",
         CONDITION_DATE_RANGE,
         false,
         false,
         {1, 30},
         {1, 31},
         true,
         "February never has a 31st day: this condition never holds."},
        {"the other date of a range", CONDITION_DATE_RANGE, false, false, {1, 30}, {2, 5}, true, ""},
        {"a range of months", CONDITION_DATE_RANGE, false, true, {3, 31}, {5, 31}, false, ""},
        {"a month outside the list", CONDITION_DATE, false, false, {15, 31}, {0, 1}, false, ""},
    };
    // A page speaks only about its own date. For a range it adds "never holds" only if no day in
    // the range exists: 30 to 31 February has none, while 31 April to 5 May still covers days in
    // May. With every month or every day set there is no fixed impossible date, and thus no note.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share m_Condition, so each sets every field the note depends on. A field left
        // out would carry over from the case before. The page is built last, as the note is read
        // right after construction.
        m_Condition.m_Type = c.type;
        m_Condition.m_EveryMonth = c.everyMonth;
        m_Condition.m_EveryDay = c.everyDay;
        m_Condition.m_StartDate = c.start;
        m_Condition.m_EndDate = c.end;
        auto* page = Page(c.endPage ? &m_Condition.m_EndDate : &m_Condition.m_StartDate);
        EXPECT_EQ(page->GetNote(), c.note);
        page->Destroy();
    }
}

TEST_F(DatePageTest, TheNoteFollowsTheDayAndTheMonth) {
    m_Condition.m_Type = CONDITION_DATE;
    m_Condition.m_StartDate = {2, 31};
    auto* page = Page(&m_Condition.m_StartDate);
    // Taken while there is no note. The comparison below shows that the note needs no wider page
    // than was reserved from the start.
    const int room = page->GetBestSize().x;
    EXPECT_EQ(page->GetNote(), "");
    Choose(page->GetMonthCombo(), 8);
    EXPECT_EQ(page->GetNote(), "September never has a 31st day: this condition never holds.");
    EXPECT_EQ(m_Condition.m_StartDate.m_Month, 8); // said, not refused
    EXPECT_LE(page->GetBestSize().x, room);        // the room was there before the note
    // Position 29 is the 30th, a day September has, so the note goes away. The same day becomes
    // impossible once the month changes to February.
    Choose(page->GetDayCombo(), 29);
    EXPECT_EQ(page->GetNote(), "");
    Choose(page->GetMonthCombo(), 1);
    EXPECT_EQ(page->GetNote(), "February never has a 30th day: this condition never holds.");
    // With every month chosen, the month no longer matters and the note disappears. Unchecking
    // brings it back, because the stored month is still February.
    Click(page->GetEveryMonthCheck(), true);
    EXPECT_EQ(page->GetNote(), "");
    Click(page->GetEveryMonthCheck(), false);
    EXPECT_EQ(page->GetNote(), "February never has a 30th day: this condition never holds.");
}

// Typing into the month and day lists: the first letters of a month, the digits of a day.
TEST_F(DatePageTest, TypingFindsAnEntry) {
    // Builds the same kind of lists the page offers. The month names end at a null pointer, and a
    // day's position is one less than its number.
    wxArrayString months;
    for (int i = 0; qvConditionObject::MonthTypeNames[i]; ++i)
        months.push_back(qvConditionObject::MonthTypeNames[i]);
    wxArrayString days;
    for (int day = 1; day <= 31; ++day)
        days.push_back(wxString::Format("%d", day));
    struct Case {
        const char* what;
        const wxArrayString& entries;
        int current;
        const char* before;
        wxChar key;
        int found;
        const char* after;
    } cases[] = {
        {"a first letter", months, 0, "", 'd', 11, "d"},
        {"in upper case", months, -1, "", 'M', 2, "M"},
        {"a second letter", months, 0, "j", 'u', 5, "ju"},
        {"a third letter", months, 5, "ju", 'l', 6, "jul"},
        {"the same letter again steps on", months, 0, "j", 'j', 5, "j"},
        {"and round", months, 6, "j", 'j', 0, "j"},
        {"a letter that goes on from nothing starts over", months, 0, "ja", 'f', 1, "f"},
        {"a letter no month begins with", months, 3, "", 'x', wxNOT_FOUND, ""},
        {"a digit", days, 0, "", '3', 2, "3"},
        {"a second digit", days, 2, "3", '1', 30, "31"},
        {"a day beyond the list starts over", days, 3, "4", '5', 4, "5"},
        {"one from anywhere", days, 20, "", '1', 0, "1"},
    };
    // FindTypedEntry returns a position and updates the typed text in place, so both are checked.
    // The key is first tried as a continuation: "j" and 'u' make "ju", June at 5. If that matches
    // nothing the key starts over: "4" and '5' make "45", so "5" is left and position 4 found. A
    // repeated 'j' steps from January to June, and from July round to January. With no match at
    // all, the typed text is emptied.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxString typed = c.before;
        EXPECT_EQ(qvWizardPageConditionDate::FindTypedEntry(c.entries, c.current, typed, c.key), c.found);
        EXPECT_EQ(typed, c.after);
    }
}

TEST_F(DatePageTest, TypingIntoAListChoosesTheEntry) {
    // Fills in both the key code and the Unicode character, as a real key event carries both, and
    // sends the event directly to the list.
    auto type = [](wxComboBox* list, wxChar key, bool shift = false) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.m_uniChar = key;
        event.SetShiftDown(shift);
        event.SetEventObject(list);
        list->HandleWindowEvent(event);
    };
    auto* page = Page(&m_Condition.m_StartDate);
    type(page->GetMonthCombo(), 'N'); // keys go down in upper case
    // The two digits must combine: '3' alone chooses day 3, and '1' after it makes "31". The month
    // list got its own key before and must not disturb this.
    type(page->GetDayCombo(), '3');
    type(page->GetDayCombo(), '1');
    EXPECT_EQ(page->GetMonthCombo()->GetValue(), "November");
    EXPECT_EQ(page->GetDayCombo()->GetValue(), "31");
    EXPECT_EQ(m_Condition.m_StartDate.m_Month, 10);
    EXPECT_EQ(m_Condition.m_StartDate.m_Day, 31);
}

// A month name typed as it is written, its first letter with Shift: the capital picks the
// month as the small letter does. Ctrl and Alt make a key a command, which picks nothing.
TEST_F(DatePageTest, ACapitalLetterTypedWithShiftPicksTheMonth) {
    // "Mar" and "May" differ only in the third letter, so the letters have to accumulate. "Ju"
    // fits June and July, and the first of the two is taken.
    struct Case {
        const char* typed;
        const char* month;
    } cases[] = {
        {"De", "December"}, {"Mar", "March"}, {"May", "May"}, {"Nov", "November"}, {"Ju", "June"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The date is local to each turn, so a month picked for one word does not affect the next.
        // The page is destroyed at the end of the turn, before the date it writes to.
        qvConditionObject::m_DateInfo date{0, 1};
        auto* page = Page(&date);
        for (const char* key = c.typed; *key; ++key) {
            wxKeyEvent event(wxEVT_KEY_DOWN);
            event.m_keyCode = wxToupper(*key); // letter keys go down in upper case
            event.m_uniChar = wxToupper(*key);
            event.SetShiftDown(wxIsupper(*key) != 0);
            event.SetEventObject(page->GetMonthCombo());
            page->GetMonthCombo()->HandleWindowEvent(event);
        }
        EXPECT_EQ(page->GetMonthCombo()->GetValue(), wxString(c.month));
        // Looks up the stored index in the list as well, so that the text shown and the month
        // written cannot disagree unnoticed.
        EXPECT_EQ(page->GetMonthCombo()->GetString(date.m_Month), wxString(c.month));
        page->Destroy();
    }

    qvConditionObject::m_DateInfo date{0, 1};
    auto* page = Page(&date);
    // Runs the same key once with Ctrl and once with Alt. A plain D would choose December, so a
    // month still at January shows that the key was ignored.
    for (auto modifier : {&wxKeyEvent::SetControlDown, &wxKeyEvent::SetAltDown}) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = event.m_uniChar = 'D';
        (event.*modifier)(true);
        event.SetEventObject(page->GetMonthCombo());
        page->GetMonthCombo()->HandleWindowEvent(event);
    }
    EXPECT_EQ(page->GetMonthCombo()->GetValue(), "January");
    EXPECT_EQ(date.m_Month, 0);
    page->Destroy();
}

} // namespace
