// Editing through the channel editor against fake processors: each family of parameters is
// edited the way a user does it, and the frame the processor receives, its record and the
// program's record are checked.
#include <QMouseEvent>

#include "editor_fixture.h"
#include "units/display.h"
#include "units/valuepanel.h"

using namespace qv;
using namespace qv::test;

namespace {

class EditorEdits : public EditorWithDevice {
  protected:
    void SetUp() override {
        addFake();
        ASSERT_NO_FATAL_FAILURE(start());
    }

    // The records of the frames with `code` that fake k received after the first `after`,
    // once at least `count` of them have come.
    QList<Record> received(const QByteArray& code, int after, int count = 1, int k = 0) {
        QList<Record> out;
        spinUntil([&] {
            flush();
            return fake(k).framesWith(code).size() >= after + count;
        });
        const QList<Frame> frames = fake(k).framesWith(code);
        for (qsizetype i = after; i < frames.size(); ++i) {
            EXPECT_TRUE(frames[i].checksumOk);
            for (const Record& r : frames[i].records)
                if (r.code == code) out << r;
        }
        return out;
    }
    int frames(const QByteArray& code, int k = 0) {
        return static_cast<int>(fake(k).framesWith(code).size());
    }
    // Once the processor has everything that was sent, checks that nothing more came.
    void expectNothingMore(const QByteArray& code, int before, int k = 0) {
        flush();
        receivedEverything(k);
        EXPECT_EQ(frames(code, k), before) << code.constData();
    }

    // The user clears the field and types.
    static void typeInto(EntryField* f, const QString& text) {
        f->setCursorPosition(0);
        for (int guard = 0; !f->text().isEmpty() && guard < 50; ++guard)
            QTest::keyClick(f, Qt::Key_Delete);
        QTest::keyClicks(f, text);
    }
    // Opens the value panel with a button and enters a typed value with Return.
    void enter(ChannelEditorWindow* w, QAbstractButton* b, const QString& text) {
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(w->Rectangle1->isVisible()) << b->objectName().toStdString();
        typeInto(w->EditField1, text);
        QTest::keyClick(w->EditField1, Qt::Key_Return);
        flush();  // one pending request: the next edit would replace it
        drawn();
    }
    // The redraw owner has drawn what the steps marked.
    void drawn() { EXPECT_TRUE(windowsUpToDate(main())); }
    // Clicks a row of an open list; the windows show it within a frame.
    void pick(EditorList* l, int row) {
        ASSERT_TRUE(l->isVisible());
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                          l->visualItemRect(l->item(row)).center());
        drawn();
    }
    // Moves the pointer over the slider with the button held.
    static void dragTo(QSlider* s, int x) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, 8), s->mapToGlobal(QPointF(x, 8)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s, &e);
    }

    static void expectRecord(const Record& r, int ch, int io, int idx, int value) {
        EXPECT_EQ(r.ch, ch);
        EXPECT_EQ(r.io, io);
        EXPECT_EQ(r.idx, idx);
        EXPECT_EQ(r.value, value);
    }
};

}  // namespace

TEST_F(EditorEdits, GainAndDelayTypedIntoTheValuePanel) {
    ChannelEditorWindow* w = open(10);  // output 3
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->gain, Qt::LeftButton);
    ASSERT_TRUE(w->Rectangle1->isVisible());
    EXPECT_TRUE(w->gain->isChecked());
    EXPECT_EQ(w->oldbtn, 3);
    EXPECT_EQ(w->StaticText1->text(), "dB");
    EXPECT_EQ(w->scrollbar1->maximum(), 220);
    EXPECT_EQ(w->scrollbar1->pageStep(), 4);
    EXPECT_EQ(w->EditField1->text(), units::sliderText(units::editGain, record().gain[10]));
    EXPECT_TRUE(w->EditField1->hasFocus());
    w->grab().save(artifactsDir() + "/editor_value_panel.png");

    const int lvl = frames("LVL0");
    typeInto(w->EditField1, "-6");
    QTest::keyClick(w->EditField1, Qt::Key_Return);
    QList<Record> r = received("LVL0", lvl);
    ASSERT_EQ(r.size(), 1);
    expectRecord(r[0], 2, 1, 0, 136);
    EXPECT_TRUE(spinUntil([&] { return fake().record.gain[10] == 136; }));
    EXPECT_EQ(record().gain[10], 136);
    EXPECT_EQ(main().ioselect, 1);
    EXPECT_EQ(w->gain->text(), "-6dB");
    EXPECT_FALSE(w->gain->isChecked());
    EXPECT_TRUE(w->Rectangle1->isVisible());  // Return leaves the panel open
    EXPECT_EQ(w->EditField1->text(), "-6.00");
    EXPECT_EQ(w->scrollbar1->value(), 136);

    // Beyond the range: the nearest end. Not a number: the stored value again, nothing sent.
    typeInto(w->EditField1, "-50");
    QTest::keyClick(w->EditField1, Qt::Key_Return);
    r = received("LVL0", lvl + 1);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].value, 0);
    EXPECT_EQ(w->EditField1->text(), "-40.00");
    // (the processor echoes every frame: wait for the echo of the last one)
    EXPECT_TRUE(spinUntil([&] { return fake().record.gain[10] == 0 && record().gain[10] == 0; }));
    typeInto(w->EditField1, "-");
    QTest::keyClick(w->EditField1, Qt::Key_Return);
    EXPECT_EQ(w->EditField1->text(), "-40.00");
    expectNothingMore("LVL0", lvl + 2);
    EXPECT_EQ(record().gain[10], 0);

    // Escape enters what was typed too, and leaves the panel open.
    typeInto(w->EditField1, "-3");
    QTest::keyClick(w->EditField1, Qt::Key_Escape);
    drawn();
    EXPECT_EQ(w->gain->text(), "-3dB");
    r = received("LVL0", lvl + 2);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].value, 148);
    EXPECT_TRUE(w->Rectangle1->isVisible());

    // Delay of input 1: the metres and feet readouts open nothing.
    w = open(0);
    w->Rectangle1->hide();
    QTest::mouseClick(w->ddelay[1], Qt::LeftButton);
    QTest::mouseClick(w->ddelay[2], Qt::LeftButton);
    EXPECT_FALSE(w->Rectangle1->isVisible());
    const int dly = frames("DLY3");
    ASSERT_NO_FATAL_FAILURE(enter(w, w->ddelay[0], "10"));
    r = received("DLY3", dly);
    ASSERT_EQ(r.size(), 1);
    expectRecord(r[0], 0, 0, 0, 960);
    EXPECT_EQ(w->ddelay[0]->text(), "10.000ms");
    EXPECT_EQ(w->ddelay[1]->text(), "3.43m");
    EXPECT_EQ(w->ddelay[2]->text(), "11.25ft");
    EXPECT_EQ(main().ioselect, 0);
    // "Ok" closes the panel and enters.
    typeInto(w->EditField1, "0,01");
    EXPECT_EQ(w->EditField1->text(), "0.01");  // the comma key writes a full stop
    QTest::mouseClick(w->PushButton5, Qt::LeftButton);
    EXPECT_FALSE(w->Rectangle1->isVisible());
    r = received("DLY3", dly + 1);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].value, 1);
    EXPECT_TRUE(spinUntil([&] { return fake().record.delay[0] == 1 && record().delay[0] == 1; }));
    w->grab().save(artifactsDir() + "/editor_after_edits.png");
}

TEST_F(EditorEdits, ASecondPressClosesThePanelWithoutEntering) {
    ChannelEditorWindow* w = open(1);
    const int before = frames("EQL0");
    QTest::mouseClick(w->eqlvl[2], Qt::LeftButton);
    EXPECT_EQ(w->peqselect, 2);
    EXPECT_EQ(w->oldbtn, 32);
    typeInto(w->EditField1, "3");
    QTest::mouseClick(w->eqlvl[2], Qt::LeftButton);
    EXPECT_FALSE(w->Rectangle1->isVisible());
    EXPECT_FALSE(w->eqlvl[2]->isChecked());
    EXPECT_EQ(w->oldbtn, 32);
    // Another value button reconfigures the open panel and releases the first.
    QTest::mouseClick(w->eqlvl[2], Qt::LeftButton);
    QTest::mouseClick(w->eqfreq[5], Qt::LeftButton);
    EXPECT_FALSE(w->eqlvl[2]->isChecked());
    EXPECT_TRUE(w->eqfreq[5]->isChecked());
    EXPECT_EQ(w->edittype, units::editPeqFrequency);
    EXPECT_EQ(w->StaticText1->text(), "Hz");
    // A list takes the focus from the entry field, which closes the panel unentered.
    QTest::mouseClick(w->xhi[0], Qt::LeftButton);
    EXPECT_TRUE(w->Listbox3->isVisible());
    EXPECT_FALSE(w->Rectangle1->isVisible());
    EXPECT_EQ(w->xtype, 1);
    EXPECT_EQ(w->oldbtn, 65);
    expectNothingMore("EQL0", before);

    // A crossover frequency button pressed again reopens its panel with the stored value.
    QTest::mouseClick(w->xlo[1], Qt::LeftButton);
    typeInto(w->EditField1, "50");
    QTest::mouseClick(w->xlo[1], Qt::LeftButton);
    EXPECT_TRUE(w->Rectangle1->isVisible());
    EXPECT_TRUE(w->xlo[1]->isChecked());
    EXPECT_EQ(w->oldbtn, 61);
    EXPECT_EQ(w->EditField1->text(), QString::number(record().xover[1].freq[0] + 20));

    // "Plot options" opens the graph settings.
    QTest::mouseClick(w->plot, Qt::LeftButton);
    EXPECT_TRUE(shell->windows().isVisible(Win::plotwin));
}

TEST_F(EditorEdits, ParametricBandsFromThePanelAndTheTypeList) {
    ChannelEditorWindow* w = open(9);  // output 2
    const int lvl = frames("EQL0"), frq = frames("EQF0"), bw = frames("EQB0");
    ASSERT_NO_FATAL_FAILURE(enter(w, w->eqlvl[2], "3"));
    ASSERT_NO_FATAL_FAILURE(enter(w, w->eqfreq[2], "999.6"));
    ASSERT_NO_FATAL_FAILURE(enter(w, w->eqbw[2], "1"));
    expectRecord(received("EQL0", lvl).value(0), 1, 1, 2, 132);
    expectRecord(received("EQF0", frq).value(0), 1, 1, 2, 980);
    expectRecord(received("EQB0", bw).value(0), 1, 1, 2, 98);
    EXPECT_EQ(w->equal[2]->text(), "Q=1.414");
    EXPECT_TRUE(spinUntil([&] { return fake().record.peq[9].bw[2] == 98; }));
    EXPECT_EQ(fake().record.peq[9].lvl[2], 132);
    EXPECT_EQ(record().peq[9], fake().record.peq[9]);

    // The type list: a new row is stored and sent at once and the button shows the name.
    record().peq[9].typ[2] = 0;
    const int typ = frames("EQT0");
    QTest::mouseClick(w->eqtyp[2], Qt::LeftButton);
    EXPECT_EQ(w->Listbox2->x() + w->GroupBox2->x(), 364);
    EXPECT_EQ(w->Listbox2->currentRow(), 0);
    EXPECT_EQ(w->oldbtn, 22);
    w->grab().save(artifactsDir() + "/editor_type_list.png");
    ASSERT_NO_FATAL_FAILURE(pick(w->Listbox2, 2));  // "Hi-Sh"
    EXPECT_FALSE(w->Listbox2->isVisible());
    QList<Record> r = received("EQT0", typ);
    ASSERT_EQ(r.size(), 1);
    expectRecord(r[0], 1, 1, 2, 2);
    EXPECT_EQ(w->eqtyp[2]->text(), "HI-SH");
    EXPECT_EQ(record().peq[9].typ[2], 2);
    EXPECT_EQ(main().ioselect, 1);
    // The row already chosen only closes the list.
    QTest::mouseClick(w->eqtyp[2], Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(pick(w->Listbox2, 2));
    expectNothingMore("EQT0", typ + 1);
}

TEST_F(EditorEdits, SwitchesFlipStoreAndSend) {
    ChannelEditorWindow* w = open(0);  // input 1
    struct Case {
        QAbstractButton* button;
        QByteArray code;
        std::function<Int32(const device&)> value;
        int idx;
    };
    const Case cases[] = {
        {w->eqbp[4], "EQb0", [](const device& d) { return d.peq[0].bp[4]; }, 4},
        {w->geqbp, "EQb1", [](const device& d) { return d.geqbp[0]; }, 0},
        {w->mute, "MUT0", [](const device& d) { return d.mute[0] ? 1 : 0; }, 0},
        {w->polar, "POL0", [](const device& d) { return d.pol[0]; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.constData());
        const Int32 was = c.value(record());
        const int before = frames(c.code);
        QTest::mouseClick(c.button, Qt::LeftButton);
        const QList<Record> r = received(c.code, before);
        ASSERT_EQ(r.size(), 1);
        expectRecord(r[0], 0, 0, c.idx, was == 0 ? 1 : 0);
        EXPECT_EQ(c.value(record()), was == 0 ? 1 : 0);
        EXPECT_TRUE(spinUntil([&] { return c.value(fake().record) == (was == 0 ? 1 : 0); }));
        drawn();
        EXPECT_EQ(c.button->icon().isNull(), was != 0);
    }
    EXPECT_EQ(w->polar->text(), record().pol[0] == 1 ? "- Polarity" : "+ Polarity");

    // The band bypass of an output goes with side 1.
    w = open(8);
    const Int32 was = record().peq[8].bp[4];
    const int before = frames("EQb0");
    QTest::mouseClick(w->eqbp[4], Qt::LeftButton);
    expectRecord(received("EQb0", before).value(0), 0, 1, 4, was == 0 ? 1 : 0);
    EXPECT_EQ(main().ioselect, 1);
}

TEST_F(EditorEdits, GraphicEqualiserBandAndReset) {
    ChannelEditorWindow* w = open(1);  // input 2
    const int lvl = frames("EQL1");
    ASSERT_NO_FATAL_FAILURE(enter(w, w->geq[30], "-3"));
    EXPECT_EQ(w->Canvas1->graph().curin, 30);
    EXPECT_EQ(w->oldbtn, 110);
    QList<Record> r = received("EQL1", lvl);
    ASSERT_EQ(r.size(), 1);
    expectRecord(r[0], 1, 0, 30, 108);
    EXPECT_EQ(w->geq[30]->text(), "-3dB ");
    EXPECT_EQ(main().ioselect, 0);
    EXPECT_TRUE(spinUntil([&] { return fake().record.geq[1].lvl[30] == 108; }));
    EXPECT_EQ(record().geq[1].lvl[30], 108);

    // The reset asks first; No leaves everything as it was.
    const int before = frames("EQL1");
    shell->prompts.answers = {false};
    QTest::mouseClick(w->rst, Qt::LeftButton);
    EXPECT_EQ(shell->prompts.questions.last(), "Are you sure to reset the GEQ?");
    expectNothingMore("EQL1", before);
    EXPECT_EQ(record().geq[1].lvl[30], 108);

    record().geqbp[1] = 1;
    shell->prompts.answers = {true};
    QTest::mouseClick(w->rst, Qt::LeftButton);
    r = received("EQL1", before);
    EXPECT_EQ(r.size(), 31);
    EXPECT_TRUE(spinUntil(
        [&] { return fake().record.geq[1].lvl[30] == 120 && record().geq[1].lvl[30] == 120; }));
    for (int b = 0; b <= 30; ++b) {
        EXPECT_EQ(record().geq[1].lvl[b], 120) << b;
        EXPECT_EQ(fake().record.geq[1].lvl[b], 120) << b;
    }
    EXPECT_EQ(record().geqbp[1], 0);
    EXPECT_EQ(fake().record.geqbp[1], 0);
    drawn();
    EXPECT_EQ(w->geq[30]->text(), "0dB ");
}

TEST_F(EditorEdits, ParametricResetLeavesTheRecordAsTheProcessorHasIt) {
    ChannelEditorWindow* w = open(11);
    shell->prompts.answers = {true};
    QTest::mouseClick(w->eqrst, Qt::LeftButton);
    EXPECT_EQ(shell->prompts.questions.last(), "Are you sure to reset the PEQ?");
    EXPECT_TRUE(spinUntil([&] {
        for (int b = 0; b < 8; ++b)
            if (fake().record.peq[11].bw[b] != 31 || fake().record.peq[11].bp[b] != 0) return false;
        return true;
    }));
    EXPECT_EQ(record().peq[11], fake().record.peq[11]);
    drawn();
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ(record().peq[11].lvl[b], 120);
        EXPECT_EQ(record().peq[11].frq[b], 980);
        EXPECT_EQ(record().peq[11].typ[b], 0);
        EXPECT_EQ(w->eqbw[b]->text(), "0.33Oct");
        EXPECT_TRUE(w->eqbp[b]->icon().isNull());
    }
}

TEST_F(EditorEdits, CrossoverAndFirFromThePanelAndTheirLists) {
    ChannelEditorWindow* w = open(12);  // output 5
    const int xrf = frames("XRF0"), xrt = frames("XRT0"), xrs = frames("XRS0");
    ASSERT_NO_FATAL_FAILURE(enter(w, w->xlo[1], "80"));
    expectRecord(received("XRF0", xrf).value(0), 4, 1, 0, 60);
    EXPECT_EQ(w->xtype, 0);
    ASSERT_NO_FATAL_FAILURE(enter(w, w->xhi[1], "31000"));
    expectRecord(received("XRF0", xrf + 1).value(0), 4, 1, 1, 29980);
    EXPECT_EQ(w->xhi[1]->text(), "30000Hz");

    QTest::mouseClick(w->xhi[0], Qt::LeftButton);
    EXPECT_EQ(w->Listbox3->x(), 794);
    ASSERT_NO_FATAL_FAILURE(pick(w->Listbox3, 3));  // "Bessel"
    expectRecord(received("XRT0", xrt).value(0), 4, 1, 1, 3);
    EXPECT_EQ(w->xhi[0]->text(), "Bessel");

    // The arrow keys in the open slope list send every slope passed; Return sends no more.
    record().xover[12].slope[0] = 2;
    QTest::mouseClick(w->xlo[2], Qt::LeftButton);
    EXPECT_EQ(w->Listbox6->x(), 734);
    EXPECT_EQ(w->Listbox6->currentRow(), 2);
    w->grab().save(artifactsDir() + "/editor_slope_list.png");
    QTest::keyClick(w->Listbox6, Qt::Key_Down);
    QTest::keyClick(w->Listbox6, Qt::Key_Down);
    QTest::keyClick(w->Listbox6, Qt::Key_Return);
    EXPECT_FALSE(w->Listbox6->isVisible());
    QList<Record> r = received("XRS0", xrs, 2);
    ASSERT_EQ(r.size(), 2);
    expectRecord(r[0], 4, 1, 0, 3);
    expectRecord(r[1], 4, 1, 0, 4);
    expectNothingMore("XRS0", xrs + 2);
    EXPECT_TRUE(spinUntil([&] {
        return fake().record.xover[12].slope[0] == 4 &&
               record().xover[12] == fake().record.xover[12];
    }));
    ASSERT_TRUE(windowsUpToDate(main()));
    EXPECT_EQ(w->xlo[2]->text(), "30dB/Oct");

    // FIR: the frequency by the panel, the type by its list; the type leaves ioselect alone.
    const int xff = frames("XFF0"), xfe = frames("XFE0");
    ASSERT_NO_FATAL_FAILURE(enter(w, w->firh[1], "1000"));
    expectRecord(received("XFF0", xff).value(0), 4, 1, 1, 980);
    main().ioselect = 0;
    record().fir[4].typ[0] = 0;
    QTest::mouseClick(w->firl[0], Qt::LeftButton);
    EXPECT_EQ(w->Listbox5->x(), 736);
    ASSERT_NO_FATAL_FAILURE(pick(w->Listbox5, 1));
    expectRecord(received("XFE0", xfe).value(0), 4, 1, 0, 1);
    EXPECT_EQ(main().ioselect, 0);
    EXPECT_EQ(w->firl[0]->text(), "FIR");
    EXPECT_TRUE(spinUntil([&] { return fake().record.fir[4] == record().fir[4]; }));
}

TEST_F(EditorEdits, CompressorAndLimiter) {
    ChannelEditorWindow* w = open(3);  // input 4
    main().ioselect = 1;
    const int cmt = frames("CMT0"), cma = frames("CMA0"), cmx = frames("CMX0"),
              cmr = frames("CMR0");
    ASSERT_NO_FATAL_FAILURE(enter(w, w->comp[0], "-5.5"));
    expectRecord(received("CMT0", cmt).value(0), 3, 0, 0, 29);
    EXPECT_EQ(w->EditField1->text(), "-5.5");
    ASSERT_NO_FATAL_FAILURE(enter(w, w->comp[1], "0.5"));
    expectRecord(received("CMA0", cma).value(0), 3, 0, 0, 2);
    EXPECT_EQ(w->comp[1]->text(), "0.5ms");
    ASSERT_NO_FATAL_FAILURE(enter(w, w->comp[3], "1:4"));
    EXPECT_EQ(w->scrollbar1->value(), 4);
    expectRecord(received("CMX0", cmx).value(0), 3, 0, 0, 3);
    EXPECT_EQ(w->comp[3]->text(), "1:4");
    EXPECT_EQ(main().ioselect, 1);  // the dynamics leave it as it was
    record().cmr[3] = 0;
    QTest::mouseClick(w->comp[2], Qt::LeftButton);
    EXPECT_EQ(w->Listbox4->x(), 860);
    EXPECT_EQ(w->comptyp, 0);
    ASSERT_NO_FATAL_FAILURE(pick(w->Listbox4, 4));
    expectRecord(received("CMR0", cmr).value(0), 3, 0, 0, 4);
    EXPECT_EQ(w->comp[2]->text(), "32x");
    EXPECT_EQ(main().ioselect, 0);
    EXPECT_TRUE(spinUntil([&] { return fake().record.cmr[3] == 4 && fake().record.cmx[3] == 3; }));
    EXPECT_EQ(fake().record.cmt[3], 29);
    EXPECT_EQ(record().cma[3], 2);

    w = open(11);  // output 4
    const int lmt = frames("LMT0"), lmr = frames("LMR0");
    ASSERT_NO_FATAL_FAILURE(enter(w, w->lmt[0], "-5.5"));
    expectRecord(received("LMT0", lmt).value(0), 3, 1, 0, 29);
    record().lmr[3] = 0;
    QTest::mouseClick(w->lmt[2], Qt::LeftButton);
    EXPECT_EQ(w->comptyp, 1);
    ASSERT_NO_FATAL_FAILURE(pick(w->Listbox4, 1));
    expectRecord(received("LMR0", lmr).value(0), 3, 1, 0, 1);
    EXPECT_TRUE(spinUntil([&] { return fake().record.lmr[3] == 1 && fake().record.lmt[3] == 29; }));
    EXPECT_EQ(record().lmr[3], 1);
}

TEST_F(EditorEdits, MixerLevelsTypedAndDragged) {
    ChannelEditorWindow* w = open(13);  // output 6
    const int mix = frames("MIX0");
    ASSERT_NO_FATAL_FAILURE(enter(w, w->mix[3], "-2.6"));
    EXPECT_EQ(w->mixsel, 3);
    expectRecord(received("MIX0", mix).value(0), 5, 1, 3, 149);
    EXPECT_EQ(w->mix[3]->text(), "-3");
    // Dragged to the left end: off.
    QTest::mousePress(w->scrollbar1, Qt::LeftButton, {}, QPoint(100, 8));
    EXPECT_EQ(main().fadermode, 1);
    dragTo(w->scrollbar1, -30);
    EXPECT_EQ(w->EditField1->text(), "off");
    QTest::mouseRelease(w->scrollbar1, Qt::LeftButton, {}, QPoint(-30, 8));
    EXPECT_EQ(main().fadermode, 0);
    const QList<Record> r = received("MIX0", mix + 1);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.last().value, 0);
    EXPECT_TRUE(
        spinUntil([&] { return fake().record.mix[5].lvl[3] == 0 && record().mix[5].lvl[3] == 0; }));
    ASSERT_TRUE(windowsUpToDate(main()));
    EXPECT_EQ(w->mix[3]->text(), "off");
}

TEST_F(EditorEdits, ChannelNameTypedInTheNamePanel) {
    ChannelEditorWindow* w = open(2);  // input 3
    setChannelName(record(), 2, "Old");
    w->screenupdate();
    QTest::mouseClick(w->name, Qt::LeftButton);
    ASSERT_TRUE(w->Rectangle2->isVisible());
    EXPECT_TRUE(w->name->isChecked());
    EXPECT_EQ(w->oldbtn, 2);
    EXPECT_EQ(w->EditField2->text(), "Old   ");
    const int before = frames("NCH0");
    typeInto(w->EditField2, "Kick,Drum");  // nine characters, a comma among them
    QTest::keyClick(w->EditField2, Qt::Key_Return);
    EXPECT_FALSE(w->Rectangle2->isVisible());
    drawn();
    EXPECT_EQ(w->name->text(), "Kick.D");
    const QList<Record> r = received("NCH0", before);
    ASSERT_EQ(r.size(), 6);
    const QString typed = "Kick.D";
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r[i].ch, 2);
        EXPECT_EQ(r[i].io, 0);
        EXPECT_EQ(r[i].idx, i);
        EXPECT_EQ(r[i].value, Main::asctonum(typed.mid(i, 1))) << i;
    }
    EXPECT_TRUE(spinUntil([&] { return fake().record.name[2] == record().name[2]; }));
    EXPECT_EQ(main().nameconvert(2), "Kick.D");

    // Output 2, a short name: blanks fill it up.
    w = open(9);
    QTest::mouseClick(w->name, Qt::LeftButton);
    typeInto(w->EditField2, "Sub");
    QTest::keyClick(w->EditField2, Qt::Key_Escape);
    const QList<Record> sub = received("NCH0", before + 1);
    ASSERT_EQ(sub.size(), 6);
    EXPECT_EQ(sub[0].ch, 1);
    EXPECT_EQ(sub[0].io, 1);
    EXPECT_EQ(sub[5].value, 0);
    EXPECT_EQ(main().ioselect, 1);
    EXPECT_EQ(main().nameconvert(9), "Sub   ");

    // A second press closes the panel and changes nothing.
    QTest::mouseClick(w->name, Qt::LeftButton);
    typeInto(w->EditField2, "X");
    QTest::mouseClick(w->name, Qt::LeftButton);
    EXPECT_FALSE(w->Rectangle2->isVisible());
    expectNothingMore("NCH0", before + 2);
    EXPECT_EQ(main().nameconvert(9), "Sub   ");
}

// What the editor does not show for this channel, it does not store or send.
TEST_F(EditorEdits, NothingIsEnteredForAHiddenOrLockedSection) {
    ChannelEditorWindow* w = open(10);
    QTest::mouseClick(w->gain, Qt::LeftButton);
    typeInto(w->EditField1, "3");
    const Int32 gain = record().gain[10];
    const int lvl = frames("LVL0");
    // The signal lock set since the panel opened, nobody logged on.
    record().lock[lockOutSignal] = 1;
    record().loggedon = 0;
    QTest::keyClick(w->EditField1, Qt::Key_Return);
    EXPECT_FALSE(w->Rectangle1->isVisible());
    EXPECT_FALSE(w->gain->isChecked());
    expectNothingMore("LVL0", lvl);
    EXPECT_EQ(record().gain[10], gain);
    // A switch and a list of a locked section do nothing either.
    record().lock[lockMute] = 1;
    const bool muted = record().mute[10];
    const int mut = frames("MUT0");
    w->mute_Action();  // a click that still arrives
    expectNothingMore("MUT0", mut);
    EXPECT_EQ(record().mute[10], muted);
    QTest::mouseClick(w->xlo[0], Qt::LeftButton);
    record().lock[lockOutXoverFir] = 1;
    const int xrt = frames("XRT0");
    QTest::keyClick(w->Listbox3, Qt::Key_Down);
    EXPECT_FALSE(w->Listbox3->isVisible());
    expectNothingMore("XRT0", xrt);

    // A GEQ entry after a graph press that selected no band goes nowhere.
    record().lock.fill(0);
    w = open(4);
    QTest::mouseClick(w->geq[4], Qt::LeftButton);
    w->Canvas1->graph().curin = -1;
    const int eql = frames("EQL1");
    typeInto(w->EditField1, "6");
    QTest::keyClick(w->EditField1, Qt::Key_Return);
    EXPECT_FALSE(w->Rectangle1->isVisible());
    expectNothingMore("EQL1", eql);
}

namespace {

// Two processors; input 1 of both devices share a link group that carries the gain.
class LinkedEditors : public EditorEdits {
  protected:
    void SetUp() override {
        addFake();
        addFake();
        ASSERT_NO_FATAL_FAILURE(start());
        linkFirstTwoDevices(main(), 0, {&lnkstrct::modgain});
    }
};

}  // namespace

TEST_F(LinkedEditors, ADragSendsItsStepsHereAndOnlyItsFinalValueToTheLinkedChannel) {
    ChannelEditorWindow* w = open(0);
    QTest::mouseClick(w->gain, Qt::LeftButton);
    const int here = frames("LVL0", 0), there = frames("LVL0", 1);
    QTest::mousePress(w->scrollbar1, Qt::LeftButton, {}, QPoint(50, 8));
    for (int x : {60, 90, 90, 125, 159}) {  // 159 of 250 pixels: the nearest step is 140
        dragTo(w->scrollbar1, x);
        flush();  // each step goes out on a tick of its own
    }
    // The step the drag ended on (the pixel-to-step mapping depends on the style's scroll bar
    // geometry: 159 of 250 pixels is step 140 or 141).
    int last = -1;
    for (int step = 130; step <= 150 && last < 0; ++step)
        if (w->EditField1->text() == units::sliderText(units::editGain, step)) last = step;
    EXPECT_TRUE(last == 140 || last == 141) << last;
    // Two moves to one place sent once: four steps.
    EXPECT_EQ(received("LVL0", here, 4, 0).size(), 4);
    EXPECT_EQ(frames("LVL0", 1), there);
    QTest::mouseRelease(w->scrollbar1, Qt::LeftButton, {}, QPoint(159, 8));
    EXPECT_EQ(main().fadermode, 0);
    const QList<Record> linked = received("LVL0", there, 1, 1);
    ASSERT_EQ(linked.size(), 1);
    expectRecord(linked[0], 0, 0, 0, last);
    EXPECT_EQ(main().dev[1].gain[0], last);
    EXPECT_TRUE(
        spinUntil([&] { return fake(0).record.gain[0] == last && record().gain[0] == last; }));
    EXPECT_EQ(fake(1).record.gain[0], last);
    expectNothingMore("LVL0", there + 1, 1);

    // A press and release without a move sends the shown value once, here and there.
    QTest::mouseClick(w->gain, Qt::LeftButton);
    ASSERT_TRUE(w->Rectangle1->isVisible());
    const int here2 = frames("LVL0", 0);
    QTest::mousePress(w->scrollbar1, Qt::LeftButton, {}, QPoint(30, 8));
    QTest::mouseRelease(w->scrollbar1, Qt::LeftButton, {}, QPoint(30, 8));
    const QList<Record> once = received("LVL0", here2, 1, 0);
    ASSERT_EQ(once.size(), 1);
    EXPECT_EQ(once[0].value, last);
    const QList<Record> again = received("LVL0", there + 1, 1, 1);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].value, last);
    expectNothingMore("LVL0", here2 + 1, 0);
    expectNothingMore("LVL0", there + 2, 1);

    // A drag whose release never comes (the editor closes) ends as its release: the last
    // value reaches the linked channel once, and links work again.
    QTest::mouseClick(w->gain, Qt::LeftButton);
    ASSERT_TRUE(w->Rectangle1->isVisible());
    QTest::mousePress(w->scrollbar1, Qt::LeftButton, {}, QPoint(50, 8));
    dragTo(w->scrollbar1, 70);
    EXPECT_EQ(main().fadermode, 1);
    const Int32 dragged = main().dev[0].gain[0];
    w->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(main().fadermode, 0);
    const QList<Record> closing = received("LVL0", there + 2, 1, 1);
    ASSERT_EQ(closing.size(), 1);
    EXPECT_EQ(closing[0].value, dragged);
    expectNothingMore("LVL0", there + 3, 1);
}

namespace {

// Two processors, not linked; the second one password-protected.
class TwoEditedDevices : public EditorEdits {
  protected:
    void SetUp() override {
        addFake();
        addFake();
        fake(1).record.pwd.fill(5);
        ASSERT_NO_FATAL_FAILURE(start());
    }
};

}  // namespace

// A gain entered with Return is queued for the next tick of the request pump; a click on
// another device's row at once must not carry it there.
TEST_F(TwoEditedDevices, AGainEnteredJustBeforeADeviceSwitchStaysWithItsDevice) {
    Main& m = main();
    m.Timer1.stop();  // the tick comes after the click, as it does when the click is quick
    const Int32 before = record().gain[10];
    const Int32 otherBefore = fake(1).record.gain[10];
    ChannelEditorWindow* w = open(10);  // output 3
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->gain, Qt::LeftButton);
    ASSERT_TRUE(w->Rectangle1->isVisible());
    typeInto(w->EditField1, "-6");
    QTest::keyClick(w->EditField1, Qt::Key_Return);
    ASSERT_FALSE(m.rqststr.isEmpty());  // still queued
    const int here = frames("LVL0", 0), there = frames("LVL0", 1);

    clickDeviceRow(*shell, 1);
    ASSERT_EQ(m.curdev, 1);
    for (int i = 0; i < 3; ++i) {
        m.Timer1_Action();
        spinUntil([] { return false; }, 30);
    }
    receivedEverything(1);
    EXPECT_EQ(frames("LVL0", 1), there);
    EXPECT_EQ(fake(1).record.gain[10], otherBefore);
    EXPECT_EQ(m.dev[1].gain[10], otherBefore);

    // The first device has the gain or nothing changed, and its record says which.
    receivedEverything(0);
    const Int32 got = fake(0).record.gain[10];
    EXPECT_TRUE(got == 136 || (got == before && frames("LVL0", 0) == here)) << got;
    EXPECT_EQ(record().gain[10], got);

    // Back on the first device, its editor shows what the processor has.
    clickDeviceRow(*shell, 0);
    ASSERT_EQ(m.curdev, 0);
    overview = qobject_cast<OverviewWindow*>(shell->windows().existing(Win::window1));
    ASSERT_NE(overview, nullptr);
    w = open(10);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->gain->text(), units::gainText(got));
    w->grab().save(artifactsDir() + "/editor_gain_before_switch.png");
}
