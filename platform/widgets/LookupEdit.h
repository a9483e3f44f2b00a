#pragma once

#include <QLineEdit>
#include <QStringList>

class QCompleter;
class QStringListModel;

namespace platform
{

// An edit field that proposes matching entries of its display list while the user types; a value
// list runs parallel to the display list.
class LookupEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit LookupEdit(QWidget *parent = nullptr);

    QStringList displayList() const { return display_; }
    void setDisplayList(const QStringList &items);
    QStringList valueList() const { return values_; }
    void setValueList(const QStringList &items) { values_ = items; }

    // A sorted display list keeps its entries in case-insensitive order as they are set or added.
    bool sorted() const { return sorted_; }
    void setSorted(bool sorted);

    // Position in the display list, ignoring case; -1 when absent.
    int displayIndexOf(const QString &text) const;

    // The completer over the display list. It is made when the field first takes the focus, a key or
    // typed text, or when asked for here: a window holds many of these fields and most are never typed into.
    QCompleter *lookupCompleter();

protected:
    bool event(QEvent *event) override;

private:
    QStringList display_;
    QStringList values_;
    bool sorted_ = false;
    QStringListModel *model_ = nullptr;
};

} // namespace platform
