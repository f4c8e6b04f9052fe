#include "platform/SmbNetwork.h"

#include <libsmbclient.h>

#include <QByteArray>
#include <cerrno>
#include <cstring>

#include "platform/Files.h"
#include "platform/LogLine.h"
#include "platform/ProcessRun.h"

namespace daybrook {

namespace {

const char* const Provider = "SMB";

// Guest access: no prompt ever, and no user name or password of our own.
// With a Kerberos ticket libsmbclient uses the ticket instead.
void guestCredentials(SMBCCTX*, const char*, const char*, char*, int, char* user, int userLength,
                      char* password, int passwordLength)
{
    // snprintf writes at most userLength-1 characters plus the terminator, so a buffer under six
    // bytes gets a cut-off name rather than an overrun.
    if (userLength > 0) std::snprintf(user, static_cast<std::size_t>(userLength), "%s", "guest");
    if (passwordLength > 0) password[0] = '\0';
}

// Qt keeps letters, digits and - . _ ~ and turns every other byte into %XX, so "My Share" becomes
// "My%20Share" and a '/' inside a name cannot split the URL path.
std::string encoded(const std::string& name)
{
    return QByteArray::fromStdString(name).toPercentEncoding().toStdString();
}

}  // namespace

// Owns the libsmbclient context; the second argument 1 lets libsmbclient free it even while
// connections are still open.
struct SmbNetwork::Context {
    SMBCCTX* ctx = nullptr;
    ~Context()
    {
        if (ctx) smbc_free_context(ctx, 1);
    }
};

namespace {

// It borrows ctx from the SmbNetwork's Context, which frees it, so a level must be destroyed
// before its SmbNetwork. It owns dir and closes it when destroyed; host is set only below a
// server.
class SmbLevel : public NetworkLevel {
public:
    SmbLevel(SMBCCTX* ctx, SMBCFILE* dir, NetDisplay below, std::string host)
        : ctx_(ctx), dir_(dir), below_(below), host_(std::move(host))
    {
    }
    ~SmbLevel() override
    {
        if (dir_) smbc_getFunctionClosedir(ctx_)(ctx_, dir_);
    }

    // errno is cleared before each read so that a null result can be told apart: errno still 0
    // means the listing ended (true), anything else is a read error (false), and the entries added
    // so far stay in out.
    bool readAll(std::vector<NetworkResource>& out) override
    {
        for (;;) {
            errno = 0;
            const smbc_dirent* entry = smbc_getFunctionReaddir(ctx_)(ctx_, dir_);
            if (!entry) return errno == 0;
            add(*entry, out);
        }
    }

private:
    void add(const smbc_dirent& entry, std::vector<NetworkResource>& out) const
    {
        // strnlen stops at the first NUL but reads no more than namelen bytes, so the name never
        // runs past the entry's stated length.
        const std::string name(entry.name, strnlen(entry.name, entry.namelen));
        NetworkResource r;
        r.provider = Provider;
        if (entry.comment)
            r.comment = std::string(entry.comment, strnlen(entry.comment, entry.commentlen));
        // Only the one entry type that fits below the parent's kind is kept; printer and IPC
        // shares, and any type out of place, reach the final else and are dropped.
        if (below_ == NetDisplay::Network && entry.smbc_type == SMBC_WORKGROUP) {
            r.display = NetDisplay::Workgroup;
            r.usage = NetUsage::Container;
            r.remoteName = name;
        } else if (below_ == NetDisplay::Workgroup && entry.smbc_type == SMBC_SERVER) {
            r.display = NetDisplay::Server;
            r.usage = NetUsage::Container;
            r.remoteName = "//" + name;
        } else if (below_ == NetDisplay::Server && entry.smbc_type == SMBC_FILE_SHARE &&
                   !name.empty() && name.back() != '$') {
            // Hidden shares (a name ending in '$') are left out, as a
            // browser leaves them out.
            r.display = NetDisplay::Share;
            r.usage = NetUsage::Connectable;
            r.kind = NetKind::Disk;
            r.remoteName = "//" + host_ + "/" + name;
        } else {
            return;
        }
        // The check comes after the type filter, so only entries that would have been listed are
        // logged; the log names the parent, not the rejected name.
        if (!isPlainNetworkName(name)) {
            writeLogLine("network: skipped a name that is not plain below " +
                         (host_.empty() ? std::string("the network") : "//" + host_));
            return;
        }
        out.push_back(std::move(r));
    }

    SMBCCTX* ctx_;
    SMBCFILE* dir_;
    NetDisplay below_;
    std::string host_;
};

// The network's one top-level record.
class RootLevel : public NetworkLevel {
public:
    bool readAll(std::vector<NetworkResource>& out) override
    {
        NetworkResource r;
        r.display = NetDisplay::Network;
        r.usage = NetUsage::Container;
        r.remoteName = SmbNetwork::NetworkName;
        r.provider = Provider;
        out.push_back(r);
        return true;
    }
};

}  // namespace

std::string shareUri(const std::string& host, const std::string& share)
{
    return "smb://" + host + "/" + encoded(share);
}

std::vector<std::string> shareMountCommand(const std::string& host, const std::string& share,
                                           bool guest)
{
    // gio's -a flag mounts anonymously; this is the guest attempt.
    if (guest) return {"gio", "mount", "-a", shareUri(host, share)};
    return {"gio", "mount", shareUri(host, share)};
}

SmbNetwork::SmbNetwork() = default;
SmbNetwork::~SmbNetwork() = default;

// Returns null for a share, for a server record without the leading "//", when the context cannot
// start, or when the URL does not open; the last two are logged.
std::unique_ptr<NetworkLevel> SmbNetwork::openLevel(const NetworkResource* parent, NetKind kinds)
{
    std::string url;
    std::string host;
    const NetDisplay below = parent ? parent->display : NetDisplay::Generic;
    switch (below) {
        case NetDisplay::Generic:  // the root: there only when the browse service answers
        case NetDisplay::Network:
            url = "smb://";
            break;
        case NetDisplay::Workgroup:
            // A workgroup's remoteName is its bare name, encoded so that it stays inside the URL's
            // host part.
            url = "smb://" + encoded(parent->remoteName) + "/";
            break;
        case NetDisplay::Server:
            if (parent->remoteName.compare(0, 2, "//") != 0) return nullptr;
            host = parent->remoteName.substr(2);
            url = "smb://" + host + "/";
            break;
        case NetDisplay::Share:  // a share holds no further resources
            return nullptr;
    }

    // Built once and kept for later levels; when setup fails, context_ stays empty and the next
    // call tries again.
    if (!context_) {
        auto made = std::make_unique<Context>();
        made->ctx = smbc_new_context();
        if (!made->ctx) {
            writeLogLine("network: libsmbclient cannot start");
            return nullptr;
        }
        smbc_setDebug(made->ctx, 0);
        smbc_setTimeout(made->ctx, LevelTimeoutMs);
        // Kerberos with the cached ticket is tried first, then libsmbclient falls back to
        // guestCredentials.
        smbc_setFunctionAuthDataWithContext(made->ctx, guestCredentials);
        smbc_setOptionUseKerberos(made->ctx, 1);
        smbc_setOptionFallbackAfterKerberos(made->ctx, 1);
        smbc_setOptionUseCCache(made->ctx, 1);
        if (!smbc_init_context(made->ctx)) {
            writeLogLine("network: libsmbclient cannot start");
            return nullptr;  // the context is freed with made
        }
        context_ = std::move(made);
    }
    SMBCCTX* ctx = context_->ctx;
    SMBCFILE* dir = smbc_getFunctionOpendir(ctx)(ctx, url.c_str());
    if (!dir) {
        writeLogLine("network: cannot open " + url + ": " + std::strerror(errno));
        return nullptr;
    }
    // For the root the open only shows that the browse service answers; the directory is closed at
    // once and the fixed network record is returned.
    if (below == NetDisplay::Generic) {
        smbc_getFunctionClosedir(ctx)(ctx, dir);
        return std::make_unique<RootLevel>();
    }
    return std::make_unique<SmbLevel>(ctx, dir, below, host);
}

// guest is true only when the first attempt failed and the anonymous one succeeded. The folder
// lookup runs whatever the mount results were, because a share that is already mounted fails both
// runs yet still has a local path.
std::optional<MountedShare> SmbNetwork::mountShare(const std::string& host,
                                                   const std::string& share)
{
    // gio's own texts in one language, so that "local path" can be found.
    const std::vector<std::pair<std::string, std::string>> env = {{"LC_ALL", "C"}};
    const std::string uri = shareUri(host, share);
    MountedShare mounted;
    // The desktop's credentials first (gio asks for nothing: its input is
    // closed), then as a guest. A share mounted already fails both and is
    // still found below.
    const auto mount = [&](bool guest) {
        const std::vector<std::string> command = shareMountCommand(host, share, guest);
        return runProcess(command.front(), {command.begin() + 1, command.end()}, MountTimeoutMs,
                          env);
    };
    // run keeps the last mount attempt, so the errors logged below are the guest attempt's
    // whenever the first one failed.
    ProcessRun run = mount(false);
    if (!run.ok()) {
        run = mount(true);
        mounted.guest = run.ok();
        if (!run.started) writeLogLine("map drive: gio cannot be started");
    }
    const ProcessRun info = runProcess("gio", {"info", uri}, MountTimeoutMs, env);
    const std::string key = "local path: ";
    std::size_t at = 0;
    // Takes the first line that starts with "local path: "; if gio info failed, the loop never
    // runs and folder stays empty.
    while (info.ok() && at < info.output.size()) {
        std::size_t end = info.output.find('\n', at);
        if (end == std::string::npos) end = info.output.size();
        const std::string line = info.output.substr(at, end - at);
        if (line.compare(0, key.size(), key) == 0) {
            mounted.folder = line.substr(key.size());
            break;
        }
        at = end + 1;
    }
    if (mounted.folder.empty() || !folderExists(mounted.folder)) {
        // gio's last word on it, on one line.
        std::string why = run.errors;
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        // Keeps only the last line of the trimmed error text: "gio: x\nError mounting: denied\n"
        // gives "Error mounting: denied".
        why = why.substr(why.rfind('\n') == std::string::npos ? 0 : why.rfind('\n') + 1);
        writeLogLine("map drive: " + uri + " gives no local folder" +
                     (why.empty() ? std::string() : ": " + why));
        return std::nullopt;
    }
    return mounted;
}

}  // namespace daybrook
