// Building the main window from its definition: the controls, their design properties and the
// binding of their events.
#include <QWidget>
#include <algorithm>
#include <stdexcept>

#include "app/Form1.h"
#include "app/WindowDefinition.h"
#include "platform/widgets/WindowFont.h"

using namespace platform;

namespace {

// Creates one control from its row and hands ownership to components. The returned pointer
// survives later growth of the vector, because growth moves the unique_ptrs and not the controls
// they own.
template <class Control>
Control* Make(std::vector<std::unique_ptr<TComponent>>& components, const app::ControlRow& row, Services& services,
              QWidget* parent) {
    auto control = std::make_unique<Control>(std::string(row.name), services, parent);
    Control* raw = control.get();
    raw->SetBounds(row.left, row.top, row.width, row.height);
    raw->SetTabOrder(row.tab_order);
    components.push_back(std::move(control));
    return raw;
}

// Joins the text of every row, so that WindowFont is given each character the controls start with,
// the Chinese ones included.
QString AllCaptions() {
    QString text;
    for (const auto& row : app::kControls) text += QString::fromUtf8(row.text.data(), static_cast<qsizetype>(row.text.size()));
    return text;
}

}  // namespace

// Works in three passes: it creates the components in row order, points the members at them by
// name, then chains the keyboard focus. BindEvents and the handlers dereference those members
// without a check, so this has to finish before either runs.
void TForm1::BuildFromDefinition() {
    Services& s = services();
    QWidget* client = Client();
    SetCaption(std::string(app::kFormCaption));
    SetOuterBounds(app::kFormLeft, app::kFormTop, app::kFormWidth, app::kFormHeight);
    // Without a length, fromUtf8 reads up to a terminating zero; kFontFamily views a whole
    // literal, so one follows it. A view of part of a string would not do here.
    client->setFont(WindowFont(QString::fromUtf8(app::kFontFamily.data()), app::kFontPixelSize, AllCaptions()));

    for (const auto& row : app::kControls) {
        const std::string text(row.text);
        switch (row.kind) {
            case app::ControlKind::Image:
                Make<TImage>(components_, row, s, client);
                break;
            case app::ControlKind::Label:
                Make<TLabel>(components_, row, s, client)->SetCaption(text);
                break;
            case app::ControlKind::Panel:
                Make<TPanel>(components_, row, s, client)->SetCaption(text);
                break;
            case app::ControlKind::Button:
                Make<TButton>(components_, row, s, client)->SetCaption(text);
                break;
            case app::ControlKind::TrackBar:
                Make<TTrackBar>(components_, row, s, client);
                break;
            case app::ControlKind::Edit:
                Make<TEdit>(components_, row, s, client)->SetText(text);
                break;
            // A timer takes no parent, bounds or tab order, so it is built without Make and the
            // zeros in its row go unused.
            case app::ControlKind::Timer: {
                auto timer = std::make_unique<TTimer>(std::string(row.name), s.timers, s.dispatch);
                timer->SetInterval(app::kTimerDesignIntervalMs);
                const auto& off = app::kTimersOffByDesign;
                // Timer2 is listed and goes off here; Timer1 is not, and the constructor disables
                // it after the build.
                if (std::find(std::begin(off), std::end(off), row.name) != std::end(off)) timer->SetEnabled(false);
                components_.push_back(std::move(timer));
                break;
            }
        }
    }

    // Stores the first component that has this name and fits the member's type. A missing name or
    // a wrong type throws, so a mistake in the definition shows at start-up and not later as a
    // null member.
    auto find = [this]<class T>(std::string_view name, T*& member) {
        for (const auto& c : components_) {
            if (c->Name() == name) {
                member = dynamic_cast<T*>(c.get());
                if (member) return;
            }
        }
        throw std::logic_error("the window definition lacks " + std::string(name));
    };
    find("Image1", Image1);
    find("Label1", Label1);
    find("Label2", Label2);
    find("Label3", Label3);
    find("Label4", Label4);
    find("Image2", Image2);
    find("Panel1", Panel1);
    find("Button1", Button1);
    find("Button2", Button2);
    find("Button3", Button3);
    find("Button5", Button5);
    find("TrackBar1", TrackBar1);
    find("Button6", Button6);
    find("Edit1", Edit1);
    find("Button7", Button7);
    find("Panel2", Panel2);
    find("Button4", Button4);
    find("TrackBar2", TrackBar2);
    find("Timer1", Timer1);
    find("Timer2", Timer2);

    // Keyboard focus follows the designed tab order.
    std::vector<TControl*> focusable;
    for (const auto& c : components_) {
        auto* control = dynamic_cast<TControl*>(c.get());
        // A tab order of -1, as images and labels have, keeps a control out. The panels have
        // orders 0 and 9, so they must be excluded by name.
        if (control && control->TabOrder() >= 0 && control != Panel1 && control != Panel2) focusable.push_back(control);
    }
    std::sort(focusable.begin(), focusable.end(), [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
    // Links neighbours pairwise: Button1 (1) to Button2 (2) and so on, with Button7 (8) going
    // straight to Button4 (10) because Panel2 held 9. With fewer than two controls the loop does
    // nothing.
    for (std::size_t i = 1; i < focusable.size(); ++i) QWidget::setTabOrder(focusable[i - 1]->Widget(), focusable[i]->Widget());
}

void TForm1::BindEvents() {
    // Turns a member handler into a callable that holds this window's raw pointer, so no event may
    // fire once the window is gone.
    auto bind = [this](void (TForm1::*handler)(TObject*)) { return [this, handler](TObject* sender) { (this->*handler)(sender); }; };
    Button1->OnClick = bind(&TForm1::Button1Click);
    Button4->OnClick = bind(&TForm1::Button9Click);
    Button7->OnClick = bind(&TForm1::Button9Click);
    Button2->OnClick = bind(&TForm1::Button2Click);
    Button3->OnClick = bind(&TForm1::Button3Click);
    Timer1->OnTimer = bind(&TForm1::Timer1Timer);
    TrackBar1->OnChange = bind(&TForm1::TrackBar1change);
    Button6->OnClick = bind(&TForm1::Button6Click);
    Timer2->OnTimer = bind(&TForm1::Timer2Timer);
    Button5->OnClick = bind(&TForm1::Button5Click);
}
