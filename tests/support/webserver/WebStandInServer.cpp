// The stand-in cellar web service the web tests talk to: HTTPS on 127.0.0.1 with a certificate the
// test fixture made, the server side of the command protocol (docs/web-protocol.md), switches for faults
// and a record of every request in order. Plain C++ over cpp-httplib, so the tests can kill it.
//
//   web_stand_in --port N --cert server.crt --key server.key [--account name:password:email ...]
//
// With port 0 a free port is taken; the port is printed as "PORT <n>" on the first line of output.

#include <httplib.h>

#include <sys/prctl.h>

#include <csignal>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

// A form field or a file part of a post. isFile keeps the two apart: field() skips file parts and
// filePart() finds nothing else.
struct Field {
    std::string name;
    std::string value;
    bool isFile = false;
};

// Kept under the lower-case account name. The password is stored as given and compared exactly.
struct Account {
    std::string password;
    std::string email;
};

// Made by LOGIN and removed by LOGOUT. Who owns a lock is decided by the nickname a request sends,
// not by this entry.
struct Session {
    std::string nickname;
    std::string check;
    std::string username;
    std::string pcname;
};

// date is a tick of State::clock, not a time of day; every write takes a new tick, so a larger
// date means a later write.
struct WebFile {
    std::string text;
    long date = 0;
};

// date is the tick at which the lock was taken. pcname is what another session is told when its
// SYNC is refused.
struct Lock {
    std::string nickname;
    std::string pcname;
    long date = 0;
};

struct Picture {
    std::string name;
    std::string bytes;
};

// Faults set through /admin/set. The counters go down by one each time their fault acts and end it
// at 0, while bootstrap and the delay stay until they are set again.
struct Switches {
    std::string bootstrap = "normal"; // normal, nostatus, noasptx, unreachable, status:<text>
    int httpStatus = 0;
    int httpCount = 0;
    std::string replyStatus;
    int replyCount = 0;
    std::string delayCommand; // empty: every command
    int delayMs = 0;
    int dropCount = 0;
    int corruptDownloads = 0;
};

// Everything the service knows, in memory only. Requests run on several threads, so a handler must
// hold mutex while it reads or changes anything here.
struct State {
    std::mutex mutex;
    int port = 0;
    // One counter dates both files and locks; the first change gets 1001.
    long clock = 1000;
    int sessionCounter = 0;
    int resets = 0;
    std::map<std::string, Account> accounts;
    std::map<std::string, Session> sessions;                     // by nickname
    std::map<std::string, std::map<std::string, WebFile>> files; // account -> web file name -> file
    std::map<std::string, Lock> locks;                           // account + "/" + web file name
    std::map<std::string, std::vector<std::string>> uploads;     // upload sessions: lines being built
    std::map<std::string, std::string> partUploads;              // upload sessions in parts: bytes as they came
    long long receivedBytes = 0;                                 // of the fields of command posts
    std::map<std::string, std::vector<Picture>> pictures;        // by cc + "/" + id or searchfor
    std::vector<std::string> record;
    Switches sw;
    std::string updatePage; // empty: the sample page announcing a newer build
};

State &state()
{
    static State s;
    return s;
}

// Writes control characters and those listed in escape as %XX: with "%+," the text "a,b" becomes
// "a%2Cb". Bytes from 128 up pass unchanged, because unsigned char keeps them from counting as
// below 32.
std::string percent(const std::string &text, const char *escape)
{
    std::string out;
    for (unsigned char c : text) {
        if (std::string(escape).find(char(c)) != std::string::npos || c < 32) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

// Reply texts are URL-decoded by the client: "%" and "+" must come encoded.
std::string safe(const std::string &text)
{
    // The comma is encoded as well, since commas separate the fields of a reply.
    return percent(text, "%+,");
}

std::string lower(std::string text)
{
    // tolower is undefined for negative values, which a plain char above 127 can have, hence the
    // cast.
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string upper(std::string text)
{
    for (char &c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The sum of the text's characters, CR and LF left out, modulo 65536.
std::string charSum(const std::string &text)
{
    // "AB\r\n" gives 65 + 66 = 131. Without the line ends, a text has the same sum with LF as with
    // CRLF.
    unsigned sum = 0;
    for (unsigned char c : text)
        if (c != '\r' && c != '\n') sum = (sum + c) % 65536u;
    return std::to_string(sum);
}

// Splits at CRLF or LF, and a lone CR stays in its line. A final line end adds no empty line:
// "a\r\nb\r\n" and "a\r\nb" both give two lines.
std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines.push_back(line);
            line.clear();
            ++i;
        } else if (text[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The last line gets a CRLF too, so a text that goes through splitLines() and back can gain a line
// end.
std::string joinLines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

// An absent field and an empty one look the same to the caller.
std::string field(const std::vector<Field> &fields, const std::string &name)
{
    for (const Field &f : fields)
        if (f.name == name && !f.isFile) return f.value;
    return {};
}

// The pointer leads into the given vector and holds only while that is alive and unchanged;
// nullptr means that no part had a file name.
const Field *filePart(const std::vector<Field> &fields)
{
    for (const Field &f : fields)
        if (f.isFile) return &f;
    return nullptr;
}

// The caller must hold the state's lock. Escaping tabs, "=" and control characters keeps a request
// on one line even when a value is a whole file.
void recordRequest(const std::string &method, const std::string &path, const std::vector<Field> &fields)
{
    std::string line = method + " " + path;
    for (const Field &f : fields)
        line += "\t" + f.name + (f.isFile ? "#file" : "") + "=" + percent(f.value, "%\t=");
    state().record.push_back(line);
}

// reply("0", "n1", "c7001") gives "0,n1,c7001,,,": six fields, the unused ones empty, and a
// seventh only when hex has text. Nothing is escaped here; that is left to the caller.
std::string reply(const std::string &status, const std::string &nick, const std::string &check,
                  const std::string &fileDate = {}, const std::string &lockDate = {}, const std::string &message = {},
                  const std::string &hex = {})
{
    std::string r = status + "," + nick + "," + check + "," + fileDate + "," + lockDate + "," + message;
    if (!hex.empty()) r += "," + hex;
    return r;
}

// The high four bits come first: the byte 74 gives "4A".
std::string toHex(const std::string &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// One command post of the protocol; the state's lock is held.
std::string runCommand(State &s, const std::vector<Field> &fields)
{
    // What follows the first dash is an argument: "UPLOADLINE-12" has the base "UPLOADLINE".
    // Without a dash find gives npos, and substr takes the whole text.
    const std::string command = upper(field(fields, "command"));
    const std::string base = command.substr(0, command.find('-'));
    const std::string nick = field(fields, "nickname");
    const std::string check = field(fields, "check");
    const std::string username = lower(field(fields, "username"));
    const std::string password = field(fields, "password");
    const std::string webName = field(fields, "webfilename");
    const std::string pcname = field(fields, "pcname");

    // NEWUSER and RESEND stand before the account check because their caller has no working login
    // yet. Success here is "1", not "0"; an empty name or password, or a name already taken, gives
    // "2".
    if (base == "NEWUSER") {
        if (username.empty() || password.empty() || s.accounts.count(username))
            return reply("2", "", "", "", "", "Account not created");
        s.accounts[username] = {password, lower(field(fields, "useremail"))};
        return reply("1", username, safe(password), "", "", safe(lower(field(fields, "useremail"))));
    }
    // Either the name or the email is enough, and the first match in name order answers.
    if (base == "RESEND") {
        for (const auto &[name, account] : s.accounts)
            if (name == username || account.email == lower(field(fields, "useremail")))
                return reply("0", name, "", "", "", safe("Your password was sent to " + account.email));
        return reply("5", "", "", "", "", "No such account");
    }
    // Sessions are named by their nickname, but the account decides: a download's reply leaves the
    // client without its nickname.
    const auto account = s.accounts.find(username);
    // An unknown name and a wrong password get the same answer, and no command below runs without
    // a matching account.
    if (account == s.accounts.end() || account->second.password != password)
        return reply("2", nick, check, "", "", "Wrong account name or password");
    auto &files = s.files[username];
    const std::string lockKey = username + "/" + webName;
    const std::string sessionNick = nick.empty() ? std::string() : nick;

    if (base == "LOGIN") {
        // Each login gets its own pair, the first one n1 and c7001. Braces evaluate from left to
        // right, so the second text sees the counter already raised.
        Session session{"n" + std::to_string(++s.sessionCounter), "c" + std::to_string(7000 + s.sessionCounter),
                        username, pcname};
        s.sessions[session.nickname] = session;
        return reply("0", session.nickname, session.check, "", "", safe(account->second.email));
    }
    if (base == "LOGOUT") {
        // Frees all locks of this nickname. erase returns the next entry, so the loop steps on by
        // itself only where it kept one.
        for (auto it = s.locks.begin(); it != s.locks.end();)
            it = it->second.nickname == nick ? s.locks.erase(it) : std::next(it);
        s.sessions.erase(nick);
        return reply("0", "", "");
    }
    // Frees the locks others hold on this account's files and keeps the caller's own. The slash in
    // the prefix stops account "al" from matching the locks of "alice".
    if (base == "FORCELOGOUT") {
        for (auto it = s.locks.begin(); it != s.locks.end();)
            it = it->first.rfind(username + "/", 0) == 0 && it->second.nickname != nick ? s.locks.erase(it)
                                                                                        : std::next(it);
        return reply("0", nick, check);
    }
    if (base == "NEWEMAIL") {
        account->second.email = lower(field(fields, "useremail"));
        return reply("0", nick, check);
    }
    if (base == "DIR") {
        std::string list = std::to_string(files.size());
        for (const auto &[name, file] : files)
            if (name.size() > 4 && name.substr(name.size() - 4) == ".clr") list += ";" + name;
        return reply("0", nick, check, "", "", safe(list));
    }
    // File names are looked up as sent, so unlike account names they are case-sensitive.
    const auto file = files.find(webName);
    const bool exists = file != files.end();
    const std::string fileDate = exists ? std::to_string(file->second.date) : std::string();
    auto lock = s.locks.find(lockKey);
    // Without a lock the file's own date stands in; without either the field is empty.
    const std::string lockDate = lock != s.locks.end() ? std::to_string(lock->second.date) : fileDate;

    // Answers "7" for a missing file, "8" with the holder's pcname when another nickname has the
    // lock, and otherwise "0" with a lock for the caller; a repeat by the holder renews its date.
    // An empty nickname is not refused, as a client has none after a download.
    if (base == "SYNC") {
        if (!exists) return reply("7", nick, check, "", "", "No such file");
        // A transaction log goes with its cellar: the cellar's lock covers it, and it takes none of its own.
        if (webName.size() > 4 && webName.compare(webName.size() - 4, 4, ".log") == 0) {
            const auto cellarLock = s.locks.find(lockKey.substr(0, lockKey.size() - 4) + ".clr");
            if (cellarLock != s.locks.end() && cellarLock->second.nickname != sessionNick && !sessionNick.empty())
                return reply("8", nick, check, fileDate, lockDate, safe(cellarLock->second.pcname));
            return reply("0", nick, check, fileDate, lockDate);
        }
        if (lock != s.locks.end() && lock->second.nickname != sessionNick && !sessionNick.empty())
            return reply("8", nick, check, fileDate, lockDate, safe(lock->second.pcname));
        s.locks[lockKey] = {sessionNick, pcname, ++s.clock};
        return reply("0", nick, check, fileDate, std::to_string(s.clock));
    }
    // Only the holder's own lock is freed, but the answer is "0" either way, so a second CLOSE
    // looks like the first.
    if (base == "CLOSE") {
        if (lock != s.locks.end() && lock->second.nickname == sessionNick) s.locks.erase(lock);
        return reply("0", nick, check);
    }
    // The lock goes with the file, so a new file of that name starts unlocked.
    if (base == "DELETE") {
        if (!exists) return reply("7", nick, check, "", "", "No such file");
        files.erase(file);
        s.locks.erase(lockKey);
        return reply("0", nick, check);
    }
    // On success the answer is the bare file text without any reply fields; only a missing file
    // gets a status.
    if (base == "DOWNLOAD") {
        if (!exists) return reply("7", nick, check, "", "", "No such file");
        std::string text = file->second.text;
        // Changes the middle character of the copy, not of the stored file: "cork" goes out as
        // "coxk". Its sum then differs from the one TIME gives for the stored text.
        if (s.sw.corruptDownloads > 0 && !text.empty()) {
            --s.sw.corruptDownloads;
            text[text.size() / 2] = text[text.size() / 2] == 'x' ? 'y' : 'x';
        }
        return text;
    }
    if (base == "TIME") {
        if (!exists) return reply("7", nick, check, "", "", "No such file");
        return reply("0", nick, check, fileDate, lockDate, charSum(file->second.text));
    }
    const Field *part = filePart(fields);
    const std::string sum = field(fields, "chksum");
    // Stands before all commands that store a part, so a mismatch ends them with "17" before
    // anything changes. An empty sum or "-1" skips the check.
    if (part != nullptr && sum != "-1" && !sum.empty() && sum != charSum(part->value))
        return reply("17", nick, check, "", "", "Checksum mismatch");
    // Replaces the whole file under one new tick, reported as both dates. Locks are neither taken
    // nor freed.
    auto commit = [&](const std::string &text) {
        files[webName] = {text, ++s.clock};
        return reply("0", nick, check, std::to_string(s.clock), std::to_string(s.clock));
    };
    if (base == "UPLOAD") return part ? commit(part->value) : reply("17", nick, check, "", "", "No file");
    // Empties both buffers of this file, so that what an interrupted upload left behind cannot get
    // into the new one.
    if (base == "UPLOADOPEN") {
        s.uploads[lockKey].clear();
        s.partUploads.erase(lockKey);
        return reply("0", nick, check);
    }
    // Fills the line buffer from the stored file, so a client need send only the lines that
    // differ. The file itself stays as it is until the close.
    if (base == "UPLOADCOPY") {
        if (!exists) return reply("7", nick, check, "", "", "No such file");
        s.uploads[lockKey] = splitLines(file->second.text);
        return reply("0", nick, check);
    }
    if (base == "UPLOADLINE") {
        // Lines count from 1. The "0" in front keeps stoul from throwing when no digits follow:
        // "UPLOADLINE-" gives n = 0, which is refused.
        const size_t n = std::stoul("0" + command.substr(command.find('-') + 1));
        std::vector<std::string> &lines = s.uploads[lockKey];
        if (n == 0 || part == nullptr) return reply("17", nick, check, "", "", "Bad line");
        if (lines.size() < n) lines.resize(n);
        const std::vector<std::string> got = splitLines(part->value);
        // Only the first line of the part is used, and an empty part stores an empty line.
        lines[n - 1] = got.empty() ? std::string() : got.front();
        return reply("0", nick, check);
    }
    if (base == "UPLOADNEXT") {
        // Parts are kept byte for byte, one after the other.
        if (part == nullptr) return reply("17", nick, check, "", "", "No file");
        s.partUploads[lockKey] += part->value;
        return reply("0", nick, check);
    }
    if (base == "UPLOADLINECLOSE" || base == "UPLOADCLOSE") {
        const auto parts = s.partUploads.find(lockKey);
        // UPLOADCLOSE prefers the byte parts if some came, while UPLOADLINECLOSE takes the line
        // buffer. The text is a copy, since the buffers are erased before it is stored.
        const std::string text =
            base == "UPLOADCLOSE" && parts != s.partUploads.end() ? parts->second : joinLines(s.uploads[lockKey]);
        s.uploads.erase(lockKey);
        s.partUploads.erase(lockKey);
        return commit(text);
    }
    if (base == "APPEND") {
        if (!exists) return reply("7", nick, check, "", "", "No such file");
        if (part == nullptr) return reply("17", nick, check, "", "", "No file");
        std::vector<std::string> lines = splitLines(file->second.text);
        // The number says how many old lines stay: with ten stored, "APPEND-8" keeps eight and
        // puts the new ones after them. min() stops a larger number from adding empty lines, and a
        // missing number keeps none.
        lines.resize(std::min(lines.size(), size_t(std::stoul("0" + command.substr(command.find('-') + 1)))));
        for (const std::string &line : splitLines(part->value))
            lines.push_back(line);
        return commit(joinLines(lines));
    }
    return reply("5", nick, check, "", "", "Unknown command");
}

// Picture and support posts of the page endpoint carry no account fields.
std::string runPagePost(State &s, const std::vector<Field> &fields)
{
    std::string command = upper(field(fields, "command"));
    // "ASPXIMAGEGET-2" becomes "IMAGEGET-2", so both spellings reach the same branch.
    if (command.rfind("ASPX", 0) == 0) command = command.substr(4);
    const std::string base = command.substr(0, command.find('-'));
    // id decides when both id and searchfor are sent.
    const std::string key =
        field(fields, "cc") + "/" + (field(fields, "id").empty() ? field(fields, "searchfor") : field(fields, "id"));
    if (base == "EMAILSUPPORT") return reply("0", "", "");
    if (base == "IMAGEUPLOAD") {
        const Field *part = filePart(fields);
        if (part == nullptr) return reply("17", "", "", "", "", "No file");
        std::string name = field(fields, "file_to_upload");
        // Cuts off the folder. Without a slash npos + 1 wraps to 0 and the whole name stays.
        name = name.substr(name.find_last_of('/') + 1);
        s.pictures[key].push_back({name, part->value});
        return reply("0", "", "");
    }
    // Removes all pictures of the key, and answers "0" even if there were none.
    if (base == "IMAGEDELETE") {
        s.pictures.erase(key);
        return reply("0", "", "");
    }
    if (base == "IMAGERENAME") {
        auto it = s.pictures.find(key);
        if (it == s.pictures.end()) return reply("7", "", "", "", "", "No such picture");
        const std::string to = field(fields, "cc") + "/" + field(fields, "imagetoname");
        // Replaces whatever the new key held before.
        s.pictures[to] = it->second;
        s.pictures.erase(key);
        return reply("0", "", "");
    }
    // What remains are the commands that read pictures, so a key without any gets "7" here before
    // the command name is looked at.
    const auto it = s.pictures.find(key);
    if (it == s.pictures.end() || it->second.empty()) return reply("7", "", "", "", "", "No picture");
    // Sends up to five pictures as two quoted lists in the same order, so the first name belongs
    // to the first hex text. The quotes mark the commas inside as part of the field.
    if (base == "IMAGEGETMULTI") {
        std::string names = "\"";
        std::string hexes = "\"";
        for (size_t i = 0; i < it->second.size() && i < 5; ++i) {
            names += (i ? "," : "") + it->second[i].name;
            hexes += (i ? "," : "") + toHex(it->second[i].bytes);
        }
        return reply("0", "", "", "", "", names + "\"", hexes + "\"");
    }
    if (base == "IMAGEGET" || base == "IMAGEGETANDSELECT") {
        // A page names the candidate (from 1); without one the first picture answers.
        const size_t dash = command.find('-');
        const size_t page = dash == std::string::npos ? 0 : std::stoul("0" + command.substr(dash + 1));
        // Page 2 is element 1; page 0 or one past the end falls back to the first picture. front()
        // is valid because an empty list was answered above.
        const Picture &p = page >= 1 && page <= it->second.size() ? it->second[page - 1] : it->second.front();
        return reply("0", "", "", "", "", safe(p.name), toHex(p.bytes));
    }
    return reply("5", "", "", "", "", "Unknown command");
}

// Reads either form encoding into one list. The body comes from the connection and can be read
// only once, so a handler calls this once and passes the result on.
std::vector<Field> readFields(const httplib::Request &req, const httplib::ContentReader &reader)
{
    std::vector<Field> fields;
    if (req.is_multipart_form_data()) {
        // The first callback opens a part and the second adds its data, which may come in several
        // pieces; back() is therefore the part being received.
        reader(
            [&](const httplib::MultipartFormData &part) {
                fields.push_back({part.name, std::string(), !part.filename.empty()});
                return true;
            },
            [&](const char *data, size_t length) {
                fields.back().value.append(data, length);
                return true;
            });
    } else {
        std::string body;
        reader([&](const char *data, size_t length) {
            body.append(data, length);
            return true;
        });
        // Params is sorted by name, so fields sent this way are recorded in name order, not in the
        // order sent.
        httplib::Params params;
        httplib::detail::parse_query_text(body, params);
        for (const auto &[name, value] : params)
            fields.push_back({name, value, false});
    }
    return fields;
}

// The fault switches that act on a command post, before it runs.
bool applyFaults(State &s, const std::string &command, httplib::Response &res, int &delayMs)
{
    // The whole command has to match: "UPLOADLINE" does not delay "UPLOADLINE-3". The delay also
    // applies when one of the faults below answers.
    delayMs = s.sw.delayCommand.empty() || upper(s.sw.delayCommand) == command ? s.sw.delayMs : 0;
    // One post meets one fault, in the order HTTP error, broken connection, forced reply; a later
    // one keeps its count until those before it are used up.
    if (s.sw.httpCount > 0) {
        --s.sw.httpCount;
        res.status = s.sw.httpStatus;
        res.set_content("Server Error", "text/plain");
        return true;
    }
    if (s.sw.dropCount > 0) {
        --s.sw.dropCount;
        // Promises more than it sends: the client sees the connection end mid-answer.
        res.set_content_provider(1000, "text/plain", [](size_t, size_t, httplib::DataSink &sink) {
            sink.write("0,", 2);
            return false;
        });
        return true;
    }
    if (s.sw.replyCount > 0) {
        --s.sw.replyCount;
        res.set_content(s.sw.replyStatus + ",,,,,Forced reply", "text/plain");
        return true;
    }
    return false;
}

// Serves both endpoints: read, record, decide on faults, wait, run. The lock is taken twice and
// not held while reading or waiting, so a slow or delayed post does not block other requests.
void handlePost(const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader, bool page)
{
    const std::vector<Field> fields = readFields(req, reader);
    State &s = state();
    int delayMs = 0;
    std::string answer;
    bool faulted = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        recordRequest("POST", req.path, fields);
        for (const Field &f : fields)
            s.receivedBytes += static_cast<long long>(f.name.size() + f.value.size());
        std::string command = upper(field(fields, "command"));
        faulted = applyFaults(s, command, res, delayMs);
    }
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    // A faulted post is in the record and the byte count but is not run, so files and locks stay
    // as they were.
    if (faulted) return;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // On the page endpoint a post with a username or the client "QEL" is an ordinary command,
        // and the rest go to runPagePost(). The command endpoint goes to runCommand() in either
        // case.
        const bool accountFields = !field(fields, "username").empty() || field(fields, "client") == "QEL";
        answer = page && !accountFields ? runPagePost(s, fields) : runCommand(s, fields);
    }
    res.set_content(answer, "text/plain");
}

// The caller must hold the state's lock. TX and ASPTX give the client the addresses for its posts;
// "status:closed" turns into "STATUS=closed", as "status:" is seven characters long.
std::string bootstrapText(const State &s)
{
    const std::string base = "https://127.0.0.1:" + std::to_string(s.port);
    const std::string tx = "TX=" + base + "/cellar/cmd\r\n";
    const std::string asptx = "ASPTX=" + base + "/cellar/page\r\n";
    if (s.sw.bootstrap == "nostatus") return tx + asptx;
    if (s.sw.bootstrap == "noasptx") return "STATUS=\r\n" + tx;
    if (s.sw.bootstrap.rfind("status:", 0) == 0) return "STATUS=" + s.sw.bootstrap.substr(7) + "\r\n" + tx + asptx;
    return "STATUS=\r\n" + tx + asptx;
}

// Holds the lock for the whole call. Admin requests are neither recorded nor touched by the fault
// switches, so a test can read the record while faults are set.
void handleAdmin(const httplib::Request &req, httplib::Response &res)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto param = [&](const char *name) { return req.has_param(name) ? req.get_param_value(name) : std::string(); };
    auto number = [&](const char *name) { return req.has_param(name) ? std::stoi(req.get_param_value(name)) : 0; };
    const std::string what = req.path.substr(std::string("/admin/").size());
    if (what == "requests") {
        std::string text;
        for (const std::string &line : s.record)
            text += line + "\n";
        res.set_content(text, "text/plain");
    } else if (what == "clear") {
        // Files, locks, switches and the reset count stay.
        s.record.clear();
        s.receivedBytes = 0;
    } else if (what == "bytes") {
        res.set_content(std::to_string(s.receivedBytes), "text/plain");
    } else if (what == "set") {
        if (req.has_param("bootstrap")) s.sw.bootstrap = param("bootstrap");
        // "httpStatus=500&count=3" fails the next three command posts. Without a count number()
        // gives 0, which max() raises to 1.
        if (req.has_param("httpStatus"))
            s.sw.httpStatus = number("httpStatus"), s.sw.httpCount = std::max(1, number("count"));
        if (req.has_param("replyStatus"))
            s.sw.replyStatus = param("replyStatus"), s.sw.replyCount = std::max(1, number("count"));
        // Both are set together, so leaving out delayCommand means every command again; delayMs=0
        // ends the delay.
        if (req.has_param("delayMs")) s.sw.delayMs = number("delayMs"), s.sw.delayCommand = param("delayCommand");
        // These two take the number as it is, so 0 switches the fault off.
        if (req.has_param("drop")) s.sw.dropCount = number("drop");
        if (req.has_param("corruptDownloads")) s.sw.corruptDownloads = number("corruptDownloads");
    } else if (what == "file") {
        const auto &files = s.files[lower(param("account"))];
        const auto it = files.find(param("name"));
        if (it == files.end())
            res.status = 404;
        else
            res.set_content(it->second.text, "application/octet-stream");
    } else if (what == "put-file") {
        const std::string text = req.has_file("text") ? req.get_file_value("text").content : req.body;
        s.files[lower(param("account"))][param("name")] = {text, ++s.clock};
    } else if (what == "put-picture") {
        // A picture the service keeps for a wine: key "cc/id" (or "cc/searchfor"), the service's name, bytes.
        const std::string bytes = req.has_file("bytes") ? req.get_file_value("bytes").content : req.body;
        s.pictures[param("key")].push_back({param("name"), bytes});
    } else if (what == "update-page") {
        s.updatePage = req.has_file("text") ? req.get_file_value("text").content : req.body;
    } else if (what == "resets") {
        res.set_content(std::to_string(s.resets), "text/plain");
    } else {
        res.status = 404;
    }
}

} // namespace

// Reads the options, loads the certificate, registers the routes, binds the port and only then
// prints it, so whoever reads the line can connect. It exits with 2 for a bad certificate or key,
// 3 when the port cannot be bound and 4 when listening fails.
int main(int argc, char **argv)
{
    // A test that dies (a failed deadlock check aborts) takes its service with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int port = 0;
    std::string cert;
    std::string key;
    State &s = state();
    // Options come in pairs: a last one without a value is ignored, and an unknown one is skipped
    // with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--port")
            port = std::stoi(value);
        else if (option == "--cert")
            cert = value;
        else if (option == "--key")
            key = value;
        else if (option == "--account") {
            // Splits at the first two colons: "bob:pw:mail" has a = 3 and b = 6, so the password
            // is substr(4, 2) = "pw". It cannot contain a colon itself, while the email can.
            const size_t a = value.find(':');
            const size_t b = value.find(':', a + 1);
            s.accounts[lower(value.substr(0, a))] = {value.substr(a + 1, b - a - 1), value.substr(b + 1)};
        }
    }
    httplib::SSLServer server(cert.c_str(), key.c_str());
    if (!server.is_valid()) {
        std::fprintf(stderr, "web_stand_in: certificate or key not usable\n");
        return 2;
    }
    server.Get("/cellar/cellar_commands.txt", [](const httplib::Request &req, httplib::Response &res) {
        State &st = state();
        std::lock_guard<std::mutex> lock(st.mutex);
        // Recorded before the switch is looked at, so an attempt that gets 404 shows in the record
        // too.
        recordRequest("GET", req.path, {});
        if (st.sw.bootstrap == "unreachable")
            res.status = 404;
        else
            res.set_content(bootstrapText(st), "text/plain");
    });
    server.Post("/cellar/cmd", [](const httplib::Request &req, httplib::Response &res,
                                  const httplib::ContentReader &r) { handlePost(req, res, r, false); });
    server.Post("/cellar/page", [](const httplib::Request &req, httplib::Response &res,
                                   const httplib::ContentReader &r) { handlePost(req, res, r, true); });
    server.Post("/ResetIIS.aspx",
                [](const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &r) {
                    const std::vector<Field> fields = readFields(req, r);
                    State &st = state();
                    std::lock_guard<std::mutex> lock(st.mutex);
                    // The record gets a copy in which the password is replaced by its length, for
                    // example "(8 characters)".
                    std::vector<Field> shown = fields;
                    for (Field &f : shown)
                        if (f.name == "password") f.value = "(" + std::to_string(f.value.size()) + " characters)";
                    recordRequest("POST", req.path, shown);
                    ++st.resets;
                    res.set_content("OK", "text/plain");
                });
    server.Post("/asp/qel_send_info.aspx",
                [](const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &r) {
                    const std::vector<Field> fields = readFields(req, r);
                    std::lock_guard<std::mutex> lock(state().mutex);
                    recordRequest("POST", req.path, fields);
                    res.set_content("0", "text/plain");
                });
    server.Get(R"(/latest_.*\.htm)", [](const httplib::Request &req, httplib::Response &res) {
        State &st = state();
        std::lock_guard<std::mutex> lock(st.mutex);
        recordRequest("GET", req.path, {});
        if (!st.updatePage.empty()) {
            res.set_content(st.updatePage, "text/html");
            return;
        }
        res.set_content("<html><head><META name=\"mxversion\" content=\"202201011\">\n<meta name=\"downloadpage\" "
                        "content=\"https://127.0.0.1:" +
                            std::to_string(st.port) +
                            "/download\"></head>\n<body><b>Version 2022</b> is available.</body></html>\n",
                        "text/html");
    });
    server.Get(R"(/admin/.*)", handleAdmin);
    server.Post(R"(/admin/.*)", handleAdmin);

    // Binding is separate from listening because with port 0 the number is known only after the
    // bind. A failure in either case ends as a value not above 0.
    s.port = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (s.port <= 0) {
        std::fprintf(stderr, "web_stand_in: cannot listen\n");
        return 3;
    }
    std::printf("PORT %d\n", s.port);
    // Output to a pipe is held in a buffer; without the flush the line would stay there while the
    // server listens, and the test would wait for it until its timeout.
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 4;
}
