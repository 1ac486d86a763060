// A task test with two recipes of its own: "test_tcp" downloads over TCP/IP and mails the
// dataset, "test_dir" downloads directly and uploads it by FTP; tcp_task and ftp_task make
// their rows. The dataset each saved is in saved_log; after_connect tells that the direct
// recipe went past its connect step.
#pragma once

#include "app/publics.h"
#include "net_peers.h"
#include "task_fixture.h"
#include "tasks/connection_steps.h"
#include "tasks/delivery_steps.h"

#include <QFileInfo>

namespace zelk::test {

class TaskRunFixture : public TaskTest {
  protected:
    TaskRunFixture() {
        // "Download over TCP/IP and e-mail the dataset (.log)".
        register_recipe("test_tcp", [this] {
            if (!subtask_check_smtp()) return;
            open_task_tcp_control();
            subtask_connect_to_tcp();
            subtask_get_dataset();
            saved_log = publics().full_log_file_name;
            subtask_email_file_attached(QFileInfo(saved_log).fileName());
            subtask_disconnect_from_tcp();
        });
        // "Download directly and upload the dataset (.log) by FTP".
        register_recipe("test_dir", [this] {
            if (!subtask_check_ftp()) return;
            subtask_connect_to_comm();
            subtask_get_dataset();
            saved_log = publics().full_log_file_name;
            subtask_ftp_file(QFileInfo(saved_log).fileName());
            subtask_logger_disconnect();
            after_connect = true;
        });
    }
    qint64 tcp_task(const QByteArray& address, quint16 port) {
        const qint64 row = add_task(TaskConnection::Tcp);
        set_task(row, "phonnumber", address);
        set_task(row, "nodenumber", double(port));
        set_task(row, "emailto", QByteArray("ops@example.com"));
        return row;
    }
    qint64 ftp_task(const FtpPeer& ftp, const QByteArray& password) {
        const qint64 row = add_task(TaskConnection::Direct);
        set_task(row, "ftpto", ftp.address());
        set_task(row, "ftpuser", QByteArray("logger"));
        set_task(row, "ftpfile", QByteArray("upload/dataset.log"));
        tables().go("task", row);
        EXPECT_TRUE(store_ftp_password(password));
        return row;
    }

    QString saved_log;
    bool after_connect = false;
};

} // namespace zelk::test
