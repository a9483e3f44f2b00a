#pragma once

#include <QString>
#include <QStringList>

// One reply line of the cellar web service held as its items: status, nickname, nickname check, date of
// the web file, date of the lock, message and hex data. An item past the end of the line reads empty.
class TResponse
{
public:
    void Clear() { ThisListResponse.clear(); }
    // Replaces the items with those of a reply line (the one CSV dialect: commas, or semicolons in a line
    // without a comma; double quotes group an item).
    void FromCsv(const QString &sCsv);

    QString sStatus() const { return item(0); }
    QString sNickname() const { return item(1); }
    QString sNicknameCheck() const { return item(2); }
    QString sDateOfFile() const { return item(3); }
    QString sDateOfLock() const { return item(4); }
    QString sMessage() const { return item(5); }
    QString sHexData() const { return item(6); }

private:
    QString item(int n) const { return ThisListResponse.value(n); }
    QStringList ThisListResponse;
};
