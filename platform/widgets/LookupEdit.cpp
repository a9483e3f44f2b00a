#include "platform/widgets/LookupEdit.h"

#include <QCompleter>
#include <QStringListModel>

namespace platform
{

LookupEdit::LookupEdit(QWidget *parent) : QLineEdit(parent), model_(new QStringListModel(this))
{
    auto *completer = new QCompleter(model_, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    setCompleter(completer);
}

void LookupEdit::setDisplayList(const QStringList &items)
{
    display_ = items;
    if (sorted_) display_.sort(Qt::CaseInsensitive);
    model_->setStringList(display_);
}

void LookupEdit::setSorted(bool sorted)
{
    sorted_ = sorted;
    if (sorted_) setDisplayList(display_);
}

int LookupEdit::displayIndexOf(const QString &text) const
{
    for (qsizetype i = 0; i < display_.size(); ++i) {
        if (display_.at(i).compare(text, Qt::CaseInsensitive) == 0) return int(i);
    }
    return -1;
}

} // namespace platform
