// Settings of the production and firmware tools that the program's tables do not hold: the
// boot loader's two guard words and the outside programs the General Toolbox starts.
//
// Each value is taken from the first source that has it: values set in code for this run
// (tests), then the environment, then the INI file "production.ini" of the system folder, then
// the built-in value.
// - Environment: ZELK7_BOOT_ENTRY_WORD, ZELK7_BOOT_FINISH_WORD, ZELK7_TIME_PROGRAM,
//   ZELK7_DRIVER_SETUP_PROGRAM.
// - INI: keys "boot/entry_word", "boot/finish_word", "programs/internet_time",
//   "programs/driver_setup".
// - Built in: the words kDefaultBootEntryWord and kDefaultBootFinishWord (those of the
//   firmware's boot loader); the programs "nistime-32bit.exe" and "CDM_Setup.exe" in the
//   program folder.
//
// An outside program is always named by an absolute path: the program is never looked up on
// the search path or in the current folder.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zelk {

// The boot loader's guard words: five characters each, sent as they are.
inline constexpr int kBootWordLength = 5;
inline constexpr char kDefaultBootEntryWord[] = "KWBL7";
inline constexpr char kDefaultBootFinishWord[] = "KWEND";

inline constexpr char kInternetTimeProgram[] = "nistime-32bit.exe";
inline constexpr char kDriverSetupProgram[] = "CDM_Setup.exe";

class ProductionSettings {
  public:
    QByteArray boot_entry_word() const;
    QByteArray boot_finish_word() const;
    QString internet_time_program() const;
    QString driver_setup_program() const;

    // For this run only (empty: back to the other sources).
    void set_boot_words(const QByteArray& entry, const QByteArray& finish) {
        entry_ = entry;
        finish_ = finish;
    }
    void set_programs(const QString& internet_time, const QString& driver_setup) {
        internet_time_ = internet_time;
        driver_setup_ = driver_setup;
    }

  private:
    QByteArray entry_, finish_;
    QString internet_time_, driver_setup_;
};

// The current App's settings.
ProductionSettings& production_settings();

// What is wrong with a guard word ("is not five characters" and the like); nothing when it
// can be sent. The finish word may not begin with "Z", which the boot loader reads as the
// start of a record.
std::optional<QByteArray> boot_word_problem(const QByteArray& word, bool finish);

} // namespace zelk
