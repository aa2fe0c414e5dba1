/*
 * Checks the channel editor as the shell first builds it: fetched twice from the shell's window
 * registry, it must be the same hidden, fixed-size tool window titled "Untitled". Its widget
 * rectangles, button captions and pressed states, hidden widgets, list rows and scrollbar range
 * must all match the design. A screenshot is saved while it is still hidden. Clicks on two
 * headings show which one toggles. Closing it and fetching again must yield a freshly built
 * editor, so a moved list returns to its design position.
 */
#include "editor/channeleditorwindow.h"

#include <gtest/gtest.h>

#include <QTest>

#include "model/main.h"
#include "shell_fixture.h"
#include "window_checks.h"

using namespace qv;
using qv::test::artifactsDir;
using qv::test::Shell;

namespace {

// Looks up the Window2 entry in the shell's registry; qobject_cast gives nullptr if that entry is
// not a ChannelEditorWindow, which the ASSERT_NE below turns into a fatal failure.
ChannelEditorWindow* editorOf(Shell& s) {
    return qobject_cast<ChannelEditorWindow*>(s.windows().get(Win::Window2));
}

}  // namespace

// The editor as its design builds it, before anything shows it.
TEST(ChannelEditorDesign, AFreshEditorIsHiddenAndShowsItsDesign) {
    Shell s;
    // Parameters are initialised before the first lookup, so the editor is built against
    // initialised model state.
    s.main().param_init();
    ChannelEditorWindow* w = editorOf(s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(editorOf(s), w);  // one editor
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Untitled");
    EXPECT_EQ(w->size(), QSize(994, 547));
    // Equal minimum and maximum sizes mean the user cannot resize the window away from 994x547.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->windowType(), Qt::Tool);

    // Each pair is a widget and the QRect it must occupy; only this sample of widgets is checked,
    // not every widget.
    qv::test::expectDesign(w, {
                                  {w->Canvas1, {0, 0, 990, 240}},
                                  {w->GroupBox3, {5, 261, 130, 152}},
                                  {w->GroupBox4, {135, 261, 102, 152}},
                                  {w->GroupBox2, {236, 247, 493, 166}},
                                  {w->GroupBox5, {728, 261, 128, 85}},
                                  {w->GroupBox6, {728, 347, 128, 66}},
                                  {w->GroupBox7, {856, 261, 68, 151}},
                                  {w->GroupBox8, {922, 261, 68, 151}},
                                  {w->GroupBox1, {11, 427, 965, 114}},
                                  {w->mix[5], {200, 306, 35, 20}},
                                  {w->BevelButton105, {188, 286, 12, 20}},
                                  {w->lbl[4], {141, 266, 94, 20}},
                                  {w->lbl[1], {73, 267, 60, 20}},
                                  {w->plot, {8, 386, 125, 20}},
                                  {w->comp[3], {860, 346, 60, 20}},
                                  {w->lmt[2], {926, 326, 60, 20}},
                                  {w->firh[1], {796, 386, 60, 20}},
                                  {w->lbl[9], {736, 347, 60, 20}},
                                  {w->xhi[2], {794, 326, 60, 20}},
                                  {w->eqbw[7], {664, 346, 60, 20}},
                                  {w->eqrst, {664, 247, 60, 20}},
                                  {w->geq[15], {914, 466, 60, 20}},
                                  {w->geq[16], {14, 512, 60, 20}},
                                  {w->ngeq[30], {854, 492, 60, 20}},
                                  {w->rst, {854, 427, 60, 20}},
                                  {w->geqbp, {914, 427, 60, 20}},
                                  {w->Listbox1, {40, 287, 60, 262}},
                                  {w->Listbox2, {244, 286, 60, 88}},
                                  {w->Listbox3, {804, 306, 60, 71}},
                                  {w->Listbox4, {876, 346, 60, 87}},
                                  {w->Listbox5, {796, 386, 60, 39}},
                                  {w->Listbox6, {734, 346, 58, 133}},
                                  {w->Rectangle1, {364, 377, 272, 60}},
                                  {w->scrollbar1, {374, 383, 250, 16}},
                                  {w->EditField1, {446, 408, 70, 22}},
                                  {w->PushButton5, {563, 408, 59, 20}},
                                  {w->Rectangle2, {119, 306, 145, 72}},
                                  {w->EditField2, {162, 314, 70, 22}},
                                  {w->PushButton4, {194, 348, 59, 20}},
                              });

    // One expected caption per button, with pressed meaning the button's checked state.
    struct Text {
        QAbstractButton* button;
        const char* text;
        bool pressed;
    };
    const Text texts[] = {
        {w->lbl[0], "Channel", true},
        {w->lbl[3], "Gain", true},
        {w->lbl[5], "X-lo/HPF", true},
        {w->lbl[6], "X-Hi/LPF", true},
        {w->lbl[10], "FIR-H/LP", true},
        {w->BevelButton108, "8", true},
        {w->peqlbl[7], "PEQ8", true},
        {w->ngeq[17], "18-1K", true},
        {w->ngeq[22], "23-3.15k", true},
        {w->eqtyp[0], "PEQ", false},
        {w->eqlvl[0], "0.00dB", false},
        {w->eqbw[0], "0.33Oct", false},
        {w->equal[0], "Q=1.068", false},
        {w->eqtyp[1], " ", false},
        {w->eqbp[3], "Bypass", false},
        {w->polar, "+Polarity", false},
        {w->mute, "Mute", false},
        {w->plot, "Plot options", true},
        {w->gain, "", false},
        {w->geq[0], "", false},
        {w->geq[1], "", false},
        {w->mix[7], " ", false},
        {w->comp[2], " ", false},
    };
    // SCOPED_TRACE adds the button's object name to any failure, since the table itself holds no
    // names.
    for (const Text& t : texts) {
        SCOPED_TRACE(t.button->objectName().toStdString());
        // An empty caption and a single space are different expected values here; gain and geq[0]
        // must be "" while mix[7] and comp[2] must be " ".
        EXPECT_EQ(t.button->text(), QString(t.text));
        EXPECT_EQ(t.button->isChecked(), t.pressed);
    }
    EXPECT_TRUE(w->lbl[8]->font().bold());
    EXPECT_FALSE(w->ngeq[0]->font().bold());
    EXPECT_FALSE(w->equal[2]->isEnabled());

    // isHidden is used rather than isVisible: the whole editor is unshown, so isVisible would be
    // false for every child, whereas isHidden is true only for widgets hidden explicitly.
    for (QWidget* hidden :
         {static_cast<QWidget*>(w->Listbox1), static_cast<QWidget*>(w->Listbox2),
          static_cast<QWidget*>(w->Listbox6), static_cast<QWidget*>(w->Rectangle1),
          static_cast<QWidget*>(w->Rectangle2), static_cast<QWidget*>(w->BevelButton1),
          static_cast<QWidget*>(w->PushButton1), static_cast<QWidget*>(w->PushButton3)})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_EQ(w->Listbox1->count(), 16);
    EXPECT_EQ(w->Listbox3->item(2)->text(), "Link-Ri");
    EXPECT_EQ(w->Listbox6->count(), 8);
    EXPECT_EQ(w->scrollbar1->minimum(), 0);
    EXPECT_EQ(w->scrollbar1->maximum(), 1000);
    EXPECT_EQ(w->scrollbar1->value(), 100);
    // Every list shows all its rows.
    for (EditorList* l :
         {w->Listbox1, w->Listbox2, w->Listbox3, w->Listbox4, w->Listbox5, w->Listbox6})
        EXPECT_LE(l->count() * l->sizeHintForRow(0), l->height()) << l->objectName().toStdString();

    // grab renders the widget even though it is not on screen; the check fails if the PNG cannot
    // be written to the artifacts directory.
    EXPECT_TRUE(w->grab().save(artifactsDir() + "/editor_design.png"));

    // A heading takes no click; the "Gain" heading alone flips its own look.
    QTest::mouseClick(w->lbl[0], Qt::LeftButton);
    // lbl[0] started checked and stays checked after the click.
    EXPECT_TRUE(w->lbl[0]->isChecked());
    QTest::mouseClick(w->lbl[3], Qt::LeftButton);
    // lbl[3] also started checked (see the table), so false here shows this click toggled it.
    EXPECT_FALSE(w->lbl[3]->isChecked());
    // Neither click may change oldbtn from 0.
    EXPECT_EQ(w->oldbtn, 0);

    // Closing gives a fresh editor next time, at its design again.
    w->Listbox6->move(794, 346);
    s.windows().close(Win::Window2);
    // Deferred deletions are delivered now so the closed editor is actually destroyed before the
    // next lookup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ChannelEditorWindow* again = editorOf(s);
    ASSERT_NE(again, nullptr);
    // The list was moved to x=794 before closing; reading 734 shows the new editor was rebuilt
    // from its design rather than reused.
    EXPECT_EQ(again->Listbox6->x(), 734);
    EXPECT_EQ(again->windowTitle(), "Untitled");
}
