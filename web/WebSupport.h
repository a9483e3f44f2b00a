#pragma once

#include <QString>

// Free text sent to the maker rather than commands of the cellar service: the support mail through the
// service's page endpoint, and the information post to the information page on the maker's web server
// ("Maker Web Address"). Both are form posts whose values cannot hold "&", "?" or "=": the support mail
// escapes its body itself, the caller of the information post escapes its text before. Neither shows a
// message, and neither carries the account's name, password or session.

// Line breaks (CR LF) "[br]", then "?" "[qm]", "=" "[eq]" and "&" "[amp]", in that order.
QString WebEmailSupportEscape(const QString &body);
// The reply line: the service's, the endpoint loader's "98" or "99" line, or "98" when the post failed.
QString WebEmailSupport(const QString &subject, const QString &body);

// The information page on the maker's web server; empty when no maker address is configured.
QString WebInformationPageAddress();
// The reply of the information page, or a "98" reply when the page is not configured (nothing is sent)
// or the post failed. The text goes with a backslash and "n" after it.
QString WebSendInformation(const QString &subject, const QString &text);
