#include "platform/widgets/LookupEdit.h"

#include <QCompleter>
#include <QEvent>
#include <QStringListModel>

namespace platform
{

LookupEdit::LookupEdit(QWidget *parent) : QLineEdit(parent) {}

QCompleter *LookupEdit::lookupCompleter()
{
    if (model_ != nullptr) return completer();
    model_ = new QStringListModel(display_, this);
    auto *proposals = new QCompleter(model_, this);
    proposals->setCaseSensitivity(Qt::CaseInsensitive);
    proposals->setFilterMode(Qt::MatchContains);
    setCompleter(proposals);
    return proposals;
}

bool LookupEdit::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (model_ == nullptr) {
            // Set while the focus arrives, the completer is tied to the field at once, and the focus-in
            // ties it again: it starts untied, as one set before the focus came.
            QObject::disconnect(lookupCompleter(), nullptr, this, nullptr);
        }
        break;
    case QEvent::KeyPress:
    case QEvent::InputMethod:
        lookupCompleter();
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}

void LookupEdit::setDisplayList(const QStringList &items)
{
    display_ = items;
    if (sorted_) display_.sort(Qt::CaseInsensitive);
    if (model_ != nullptr) model_->setStringList(display_);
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
