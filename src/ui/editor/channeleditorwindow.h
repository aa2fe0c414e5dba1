#pragma once
// The channel editor: every parameter of one channel (Main::chnlselect) of the current
// device, and the channel's response graph. Across the top the graph; in the middle the
// channel strip, the mixer, the parametric equaliser, the crossover and FIR filters, the
// compressor and the limiter; along the bottom the graphic equaliser. Hidden lists drop
// down under the buttons that choose a named value, and a value panel (slider, typed
// value, unit, Ok) and a name panel open for typed values.
//
// The window is built in channeleditorwindow.cpp, shown and refreshed in
// channeleditorrefresh.cpp, and edits in channeleditoredits.cpp. What it shows and sends
// comes from the core: texts and conversions from units/, addresses, section locks and
// button codes from editor/channeledit.h.

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "app/binding.h"
#include "app/windowkit.h"
#include "app/windowregistry.h"
#include "editor/channeledit.h"
#include "editor/editorcontrols.h"
#include "editor/graphcanvas.h"
#include "model/records.h"

namespace qv {

class Main;

class ChannelEditorWindow : public QWidget, public ModelView {
    Q_OBJECT
  public:
    ChannelEditorWindow(Main& main, WindowRegistry& registry, QWidget* parent = nullptr);

    // ---- working state ----
    Int32 peqselect = 0;  // PEQ band of the last PEQ button
    Int32 xtype = 0;      // crossover side of the last crossover button
    Int32 comptyp = 0;    // 0 compressor, 1 limiter: which release Listbox4 sets
    Int32 firtyp = 0;     // FIR side of the last FIR button
    Int32 edittype = 0;   // edit type of the value panel (units::EditType)
    QString units;        // unit text of the value panel
    Int32 mixsel = 0;     // mixer input of the last mixer button
    Int32 oldval = 0;     // slider value last sent during a drag
    Int32 oldbtn = 0;     // code of the button held pressed (editor::buttonCode)

    // ---- limiter, compressor, FIR, crossover ----
    QGroupBox *GroupBox8 = nullptr, *GroupBox7 = nullptr, *GroupBox6 = nullptr,
              *GroupBox5 = nullptr;
    std::array<QToolButton*, 11> lbl{};          // the section headings
    std::array<ValueButton*, 3> lmt{};           // threshold, attack, release
    std::array<ValueButton*, 4> comp{};          // threshold, attack, release, ratio
    std::array<ValueButton*, 2> firl{}, firh{};  // type, frequency
    std::array<ValueButton*, 3> xhi{}, xlo{};    // type, frequency, slope
    // ---- mixer ----
    QGroupBox* GroupBox4 = nullptr;
    QToolButton *BevelButton46 = nullptr, *BevelButton47 = nullptr, *BevelButton99 = nullptr,
                *BevelButton100 = nullptr, *BevelButton105 = nullptr, *BevelButton106 = nullptr,
                *BevelButton107 = nullptr, *BevelButton108 = nullptr;  // input numbers 1-8
    std::array<ValueButton*, 8> mix{};
    // ---- parametric equaliser ----
    QGroupBox* GroupBox2 = nullptr;
    ValueButton* eqrst = nullptr;
    std::array<ValueButton*, 8> eqtyp{}, eqlvl{}, eqfreq{}, eqbw{}, equal{}, eqbp{};
    std::array<QToolButton*, 8> peqlbl{};
    EditorList* Listbox2 = nullptr;  // band types
    // ---- channel strip ----
    QGroupBox* GroupBox3 = nullptr;
    ValueButton *name = nullptr, *gain = nullptr, *mute = nullptr, *polar = nullptr,
                *channel = nullptr, *plot = nullptr;
    std::array<ValueButton*, 3> ddelay{};  // ms, m, ft
    // ---- graph ----
    // The response graph. Its graph() also holds the GEQ band being edited (curin), which the
    // GEQ buttons and the graph's mouse handling both set.
    GraphCanvas* Canvas1 = nullptr;
    QToolButton* BevelButton1 = nullptr;  // the drag readout
    QLabel* Text2 = nullptr;
    // ---- graphic equaliser ----
    QGroupBox* GroupBox1 = nullptr;
    std::array<QToolButton*, 31> ngeq{};
    std::array<ValueButton*, 31> geq{};
    ValueButton *rst = nullptr, *geqbp = nullptr;
    // ---- lists ----
    EditorList *Listbox1 = nullptr, *Listbox6 = nullptr, *Listbox5 = nullptr, *Listbox3 = nullptr,
               *Listbox4 = nullptr;
    // ---- name panel ----
    QFrame* Rectangle2 = nullptr;
    QPushButton* PushButton4 = nullptr;  // "Ok"
    EntryField* EditField2 = nullptr;
    QPushButton* PushButton3 = nullptr;  // "Cancel", hidden
    // ---- value panel ----
    QFrame* Rectangle1 = nullptr;
    EntryField* EditField1 = nullptr;
    QPushButton* PushButton5 = nullptr;  // "Ok"
    QLabel* StaticText1 = nullptr;       // the unit
    QSlider* scrollbar1 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Cancel", hidden

    // ---- value buttons (i: the member pressed) ----
    void lmt_MouseDown(int i);
    void comp_MouseDown(int i);
    void firl_MouseDown(int i);
    void firh_MouseDown(int i);
    void xhi_MouseDown(int i);
    void xlo_MouseDown(int i);
    void mix_MouseDown(int i);
    void eqlvl_MouseDown(int i);
    void eqfreq_MouseDown(int i);
    void eqbw_MouseDown(int i);
    void gain_MouseDown();
    void ddelay_MouseDown(int i);
    void geq_MouseDown(int i);
    void plot_MouseDown();
    // ---- lists ----
    void eqtyp_Action(int i);
    void channel_Action();
    void listChange(EditorList* list, int row);
    void listMouseDown(EditorList* list);
    void listKeyDown(EditorList* list, int key);
    void listLostFocus(EditorList* list);
    // ---- switches and resets ----
    void eqbp_Action(int i);
    void geqbp_Action();
    void mute_Action();
    void polar_Action();
    void eqrst_Action();
    void rst_Action();
    // ---- value panel ----
    void EditField1_KeyDown(QKeyEvent* e);
    void EditField1_LostFocus();
    void PushButton5_Action();
    void PushButton1_Action();
    Press scrollbar1_MouseDown(int x);
    void scrollbar1_MouseDrag(int x);
    void scrollbar1_MouseUp(int x);
    // ---- name panel ----
    void name_Action();
    void EditField2_KeyDown(QKeyEvent* e);
    void EditField2_LostFocus();
    void PushButton4_Action();
    void PushButton3_Action();

    // ---- methods ----
    // Runs each time the window is shown or comes to the front: no button recorded as
    // pressed, the channel list rebuilt for the device's channel counts, then screenupdate.
    void Event_Activate();
    // Rewrites the title, every caption, icon and section of the selected channel from the
    // current device. Sends nothing. A panel or list of a section it hides is closed.
    void screenupdate();
    // Opens the value panel for an edit type and the parameter's stored step.
    void editvalue(int type, Int32 value);
    // Applies the panel's text (or, during a drag, the slider's): stores and sends it; the
    // windows that show it are marked.
    void entervalue();
    // Releases what a pressed-button code names (hides the PEQ type list for 20-29).
    void buttonup(int code);
    // Opens the name panel with the channel's name; stores and sends the typed name.
    void edittext();
    void entertext();

    // The editor's selectors as the core takes them.
    editor::Selection selection() const;
    // The button of a family and index (nullptr for none).
    QToolButton* buttonOf(editor::ButtonRef ref) const;

    // ModelView
    // The window, and its open value panel, name panel and lists where the user does not
    // hold them (the slider held, a value typed and not yet entered), show the record.
    void refresh() override;
    Content shows() const override {
        return ~(Content::meters | Content::mic | Content::taps | Content::link |
                 Content::presets);
    }
    void redrawGraph() override;
    void beforeShow() override;

  protected:
    void changeEvent(QEvent* e) override;

  private:
    // construction, one section each (channeleditorwindow.cpp)
    void buildDynamics();
    void buildFilters();
    void buildMixer();
    void buildPeq();
    void buildStrip();
    void buildGraphArea();
    void buildGeq();
    void buildLists();
    void buildPanels();
    QGroupBox* groupBox(const char* name, const QRect& geometry, const QString& caption);
    ValueButton* value(QWidget* box, const QString& name, const QRect& geometry,
                       const QString& caption = QStringLiteral(" "), bool bold = false);
    QToolButton* heading(QWidget* box, const QString& name, const QRect& geometry,
                         const QString& caption, bool bold = true);
    void onPress(QAbstractButton* b, const char* where, const std::function<void()>& body);
    void onClick(QAbstractButton* b, const char* where, const std::function<void()>& body);
    void handle(const char* where, const std::function<void()>& body);

    // refresh helpers (channeleditorrefresh.cpp)
    void caption(QAbstractButton* b, const QString& text);
    void setSwitch(QToolButton* b, bool on);
    void showSections();
    void closeHiddenEditors();

    // edit helpers (channeleditoredits.cpp)
    void checkFirst(QToolButton* b, editor::Button family, int index);
    void releaseFirst(editor::Button family, int index);
    void openList(EditorList* list, QToolButton* under);
    void openValuePanel(QToolButton* b, int type);
    void closeValuePanel();
    void chooseChannel(int row);
    void applyChoice(EditorList* list, int row);
    // The choice list of a list box (not the channel list), and the record's row of it for
    // the selection now (-1 for none).
    editor::ChoiceList kindOf(const EditorList* list) const;
    Int32 standingRow(editor::ChoiceList kind) const;
    // The record's step of what the value panel edits; nothing when it edits nothing here.
    std::optional<Int32> panelStanding() const;
    void flip(editor::Toggle t, int band);
    void resetEqualiser(editor::Section s, const QString& question, void (*reset)(device&, Int32),
                        void (Main::*clear)(Int32));
    Int32 stored(const editor::Param& p) const;
    void store(const editor::Route& r, Int32 value);
    void editField(EntryField* field, QKeyEvent* e, bool numbersOnly);

    Main& main_;
    WindowRegistry& registry_;
    QList<QObject*> controls_;  // everything screenupdate() writes or a list shows
    // The value panel (held while its slider is dragged, edited while a typed value waits to
    // be entered), the name panel's field, and the lists.
    ValueBinding<int>* panel_ = nullptr;
    ValueBinding<QString>* name_ = nullptr;
    QHash<const EditorList*, ValueBinding<int>*> lists_;
    Bindings bindings_;
    // The value panel's slider and field show device value `value`.
    void showInPanel(Int32 value);
};

}  // namespace qv
