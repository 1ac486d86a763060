// A folder that takes no new files for the scope, as a program folder installed for every user
// (under /usr) is to its users: the folder loses its write bits (and, when asked, so do its
// plain files; links are left alone). A process running as root would still write there, so
// for the scope this thread sets aside its power to override file permissions; both come back
// at the end of the scope.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <vector>

namespace zelk::test {

class ReadOnlyFolder {
  public:
    enum class Files { Kept, ReadOnly };

    explicit ReadOnlyFolder(const QString& folder, Files files = Files::Kept) {
        if (files == Files::ReadOnly)
            for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
                if (!f.isSymLink()) lock(f.absoluteFilePath());
        lock(folder);
        caps_set_aside_ = set_override(false);
    }
    ~ReadOnlyFolder() {
        if (caps_set_aside_) set_override(true);
        for (auto it = locked_.rbegin(); it != locked_.rend(); ++it)
            QFile::setPermissions(it->first, it->second);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  private:
    void lock(const QString& path) {
        const QFileDevice::Permissions was = QFile::permissions(path);
        locked_.emplace_back(path, was);
        QFile::setPermissions(path, was & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                            QFileDevice::WriteGroup | QFileDevice::WriteOther));
    }
    // Sets CAP_DAC_OVERRIDE in this thread's effective set (it stays permitted); true when it
    // was there to change.
    static bool set_override(bool on) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (syscall(SYS_capget, &header, data) != 0) return false;
        const __u32 bit = 1u << CAP_DAC_OVERRIDE;
        if (!(data[0].permitted & bit)) return false;
        if (on)
            data[0].effective |= bit;
        else
            data[0].effective &= ~bit;
        return syscall(SYS_capset, &header, data) == 0;
    }

    std::vector<std::pair<QString, QFileDevice::Permissions>> locked_;
    bool caps_set_aside_ = false;
};

} // namespace zelk::test
