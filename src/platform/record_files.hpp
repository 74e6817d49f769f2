#pragma once
// Numbered files of fixed-length records, as the course's programs use them:
// open by number with a record length, read record n, write record n back, close.
// Files stay open across program starts; they belong to the host.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sc {

class RecordFiles {
public:
    RecordFiles() = default;
    RecordFiles(const RecordFiles&) = delete;
    RecordFiles& operator=(const RecordFiles&) = delete;
    ~RecordFiles();

    // Opens `path` as file `number` (closing what was open under it). `name` is
    // the name the course knows the file by, used in error reports. Only a
    // writable file accepts record writes. A file that is not a whole number of
    // records is a course error: it was not made for this record length.
    void open(int number, const std::filesystem::path& path, std::string name, int recordLength,
              bool writable = false);

    // Takes an open descriptor (the learner's copy of the lesson script, opened in
    // the state folder) as file `number`; `where` is its full path for reports.
    void adopt(int number, int fd, std::string name, int recordLength, bool writable, std::string where);

    // Runs `before` before every record write to file `number`: what the record
    // depends on is saved first (the results before the bookmark).
    void setBeforeWrite(int number, std::function<void()> before);

    // Closing a number that is not open is no error.
    void close(int number);
    void closeAll();
    bool isOpen(int number) const { return files_.count(number) != 0; }

    // Record n (from 1) of file `number`, exactly one record long. Reading a file that is not open or a record
    // outside the file is a course error naming the file and the record.
    std::string read(int number, long record) const;

    // Writes record n back (padded or cut to the record length) and makes sure it
    // reached the disk before returning. Record n may be one past the last record
    // (it is added); a record further out is a course error, as it would leave a gap.
    // A write the disk refuses is SaveFailed.
    void write(int number, long record, std::string_view data);

    long recordCount(int number) const;
    const std::string& name(int number) const;

private:
    struct OpenFile {
        int fd = -1;
        std::string name;
        int recordLength = 0;
        bool writable = false;
        std::string where;
        std::function<void()> beforeWrite;
    };
    void add(int number, int fd, std::string name, int recordLength, bool writable, std::string where);
    // The open file `number`; the error for a number that is not open names `record` when one is given.
    const OpenFile& get(int number, std::optional<long> record = std::nullopt) const;
    static long countRecords(const OpenFile& file);

    std::map<int, OpenFile> files_;
};

}  // namespace sc
