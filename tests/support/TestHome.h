#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points HOME (and so every program folder) at a fresh temporary folder for the life of the object.
class TestHome
{
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    QString path() const { return dir_.path(); }
    QString userDir() const { return dir_.path() + QStringLiteral("/Documents/Brosk"); }

private:
    QTemporaryDir dir_;
    QByteArray oldHome_;
};

// Reads a whole file as bytes (empty when missing).
QByteArray ReadFileBytes(const QString &path);
// Writes bytes to a file, creating its folder.
bool WriteFileBytes(const QString &path, const QByteArray &bytes);

// Makes every write past the given file size fail (as a full disk would), for the life of the object.
// Works for root too, unlike folder permissions.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    long long oldSoft_ = 0;
    void (*oldHandler_)(int) = nullptr;
};
