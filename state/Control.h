#pragma once

#include "state/ListenerList.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

// The state of one named control of a window: what a widget shows, kept in
// plain data so that every decision can be made and tested without a display.
//
// Handlers follow the conventions of the toolkit the program was designed
// on: a check box, a radio group and a spin edit run their handler whenever
// their state changes, whoever changed it; a drop-down list or list box runs
// it only when the user picks an item (`userSelect`). Views (widget binders,
// progress printers) are told about every change through `addViewListener`;
// each holds the connection it gets, so a view that goes stops being called.
class Control {
public:
    enum class Kind {
        Button,
        CheckBox,
        RadioGroup,
        ComboBox,
        ListBox,
        SpinEdit,
        Edit,
        Label,
        Panel,
        Memo,
        ProgressBar,
        Image,
    };

    Control(QString name, Kind kind) : name_(std::move(name)), kind_(kind) {}
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const QString& name() const { return name_; }
    Kind kind() const { return kind_; }

    // Items of a list, combo box or radio group.
    const QStringList& items() const { return items_; }
    int count() const { return int(items_.size()); }
    void setItems(const QStringList& items);
    void setItem(int index, const QString& text);
    void addItem(const QString& text);
    void removeItem(int index);
    void moveItem(int from, int to);
    void clearItems();

    // Selected item, -1 for none. Out-of-range indexes select nothing.
    int itemIndex() const { return itemIndex_; }
    void setItemIndex(int index);
    // The user picked an item: select it and run the handler.
    void userSelect(int index);
    // For a combo box: the selected item's text, or the edit text; for an
    // edit or label: its text.
    QString text() const;
    void setText(const QString& text);

    bool checked() const { return checked_; }
    void setChecked(bool checked);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool visible() const { return visible_; }
    void setVisible(bool visible);

    double value() const { return value_; }
    void setValue(double value);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    double step() const { return step_; }
    void setRange(double minimum, double maximum);
    void setStep(double step) { step_ = step; }

    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    const QString& hint() const { return hint_; }
    void setHint(const QString& hint);

    int left() const { return left_; }
    void setLeft(int left);
    int width() const { return width_; }
    void setWidth(int width) { width_ = width; }

    // The handler run on a change (see the class comment) or by `click`.
    void setHandler(std::function<void()> handler) { handler_ = std::move(handler); }
    void click();
    // Handlers stay silent while *block is non-zero (see HandlerBlock).
    void setSharedBlock(const int* block) { sharedBlock_ = block; }

    // Calls `listener` after every change until the connection ends.
    [[nodiscard]] ListenerConnection addViewListener(std::function<void()> listener) {
        return viewListeners_.connect(std::move(listener));
    }

    // A spin edit's arrow buttons: the user stepped the value up or down. The
    // value change runs the change handler; the arrow handler runs after it.
    void setArrowHandler(std::function<void()> handler) { arrowHandler_ = std::move(handler); }
    void arrowClick(int steps);

private:
    void changed(bool runHandler);

    QString name_;
    Kind kind_;
    QStringList items_;
    int itemIndex_ = -1;
    QString text_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 0;
    double step_ = 1;
    QString caption_;
    QString hint_;
    int left_ = 0;
    int width_ = 0;
    const int* sharedBlock_ = nullptr;
    std::function<void()> handler_;
    ListenerList viewListeners_;
    std::function<void()> arrowHandler_;
};

} // namespace kv
