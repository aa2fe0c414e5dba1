// The one binding between a control and the record, on plain controls: what the user typed,
// ticked or holds stays until it is entered, unless what the control edits changes under
// it; a button that sends at once is never edited, so it shows the record after every change.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "app/binding.h"

using namespace qv;

namespace {

TEST(Binding, WhatWasTypedForOneValueIsDroppedWhenTheControlMovesToAnother) {
    QLineEdit field;
    QString names[2] = {QStringLiteral("KICK"), QStringLiteral("SNARE")};
    int channel = 0;
    int told = 0;
    ValueBinding<QString>* b =
        bindText(&field, [&] { return names[channel]; },
                 [&] { return valueTarget(0, "NCH0", channel); });
    b->whenRetargeted([&] { ++told; });
    b->reset();
    EXPECT_EQ(field.text(), "KICK");

    QTest::keyClicks(&field, "QQ");
    EXPECT_TRUE(b->edited());
    b->follow();  // the same channel: what was typed stays
    EXPECT_EQ(field.text(), "KICKQQ");
    EXPECT_FALSE(b->reopenIfRetargeted());
    EXPECT_EQ(b->value(), "KICKQQ");

    channel = 1;  // another channel chosen elsewhere, before the window is drawn again
    EXPECT_TRUE(b->reopenIfRetargeted());
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(b->edited());
    EXPECT_EQ(field.text(), "SNARE");
    EXPECT_EQ(b->value(), "SNARE");
    EXPECT_FALSE(b->reopenIfRetargeted());  // now open on the new one
    EXPECT_EQ(told, 1);

    // A draw finds the change as well.
    QTest::keyClicks(&field, "X");
    channel = 0;
    b->follow();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(field.text(), "KICK");
}

TEST(Binding, AHoldEndsWhenItsValueChangesAndAButtonThatSendsAtOnceIsNeverEdited) {
    QSlider slider(Qt::Vertical);
    slider.setRange(0, 100);
    int device = 0;
    int level[2] = {10, 70};
    ValueBinding<int>* fader = bindPosition(
        &slider, [&] { return level[device]; }, [&] { return valueTarget(device, "LVL0", 2); });
    fader->follow();
    EXPECT_EQ(slider.value(), 10);
    int dropped = 0;
    fader->hold([&] { ++dropped; });
    slider.setValue(40);  // the hand
    level[0] = 20;
    fader->follow();
    EXPECT_EQ(slider.value(), 40);
    device = 1;
    fader->follow();
    EXPECT_FALSE(fader->held());
    EXPECT_EQ(dropped, 1) << "the hold is told it is over";
    EXPECT_EQ(slider.value(), 70);

    QPushButton bypass;
    bypass.setCheckable(true);
    bool on = false;
    ValueBinding<bool>* b =
        bindSwitch(&bypass, [&] { return on; }, [&] { return valueTarget(0, "EQb1", 0); });
    b->follow();
    QTest::mouseClick(&bypass, Qt::LeftButton);  // flips it; its handler sends or not
    EXPECT_TRUE(bypass.isChecked());
    EXPECT_FALSE(b->edited());
    b->follow();  // not sent: it shows the record again
    EXPECT_FALSE(bypass.isChecked());
    on = true;
    b->follow();
    EXPECT_TRUE(bypass.isChecked());
}

}  // namespace
