#pragma once

#include "foundation/CellarRecord.h"
#include "platform/Seam.h"

#include <QString>
#include <QStringList>

// The list of the cellar's wines not contributed before, sent to the configured contribution address.
// A record is marked contributed only after the sender confirmed the send.

// What posts the list; the default sends nothing and says so.
class TContributionSender
{
public:
    virtual ~TContributionSender() = default;
    // True only when the receiver confirmed the post.
    virtual bool Send(const QString &address, const QString &subject, const QString &body)
    {
        Q_UNUSED(address);
        Q_UNUSED(subject);
        Q_UNUSED(body);
        return false;
    }
};
using TContributionSenderSeam = platform::TSeam<TContributionSender>;

// Country, winery, web address, region, label, variety, type, barcode, vintage, peak, rating-service id
// and the wine's own id as one comma line, then ",[br]".
QString MainContributeLine(TCellar &record);
// Line breaks, commas, question marks, the storage escapes and ampersands in the post's own coding.
QString MainContributeEncodeBody(const QString &text);
QString MainContributionBody(const QStringList &wineLines);

// Sends the open cellar's new wines to the address; true when a list was sent and confirmed.
bool MainContributeWines(const QString &address);
