/*
 * Keeps file descriptors under the course's file numbers and moves fixed-length records at offsets
 * computed from the record number. Both open() and adopt() end in add(), which admits only regular
 * files of whole records; the descriptor is then owned here until its number is closed or reused,
 * or the object is destroyed. Reads and writes look the number up and take the record count afresh
 * from the file's size. Misuse is reported as CourseError, a write that does not reach the disk as
 * SaveFailed.
 */
#include "platform/record_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/course_error.hpp"

namespace sc {
namespace {

// Reads errno, so it must be called before another system call can change it.
std::string systemError() { return std::strerror(errno); }

}  // namespace

RecordFiles::~RecordFiles() { closeAll(); }

void RecordFiles::open(int number, const std::filesystem::path& path, std::string name, int recordLength,
                       bool writable) {
    // Checked before the close below, so a bad length leaves the file already open under this
    // number in place.
    if (recordLength < 1) throw CourseError("record length " + std::to_string(recordLength) + " is not valid", name);
    close(number);
    // Not blocking: a FIFO in a file's place must not hang the course.
    const int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw CourseError("cannot open " + path.string() + ": " + systemError(), name);
    add(number, fd, std::move(name), recordLength, writable, path.string());
}

// Owns fd from the call on: it is closed on the error paths here and in add(), so the caller must
// not close it again.
void RecordFiles::adopt(int number, int fd, std::string name, int recordLength, bool writable, std::string where) {
    if (recordLength < 1) {
        ::close(fd);
        throw CourseError("record length " + std::to_string(recordLength) + " is not valid", name);
    }
    close(number);
    add(number, fd, std::move(name), recordLength, writable, std::move(where));
}

// Expects the number to be free already, as assigning over an entry would lose its descriptor.
void RecordFiles::add(int number, int fd, std::string name, int recordLength, bool writable, std::string where) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw CourseError("not a regular file", name);
    }
    // With 128-character records, a file of 260 bytes leaves a remainder of 4 and is refused.
    if (st.st_size % recordLength != 0) {
        const std::string problem = "the file is " + std::to_string(st.st_size) + " bytes, not a whole number of " +
                                    std::to_string(recordLength) + "-character records";
        ::close(fd);
        throw CourseError(problem, name);
    }
    // The new entry starts without a hook, so setBeforeWrite() has to be called again after each
    // opening, and has no effect before it.
    files_[number] = OpenFile{fd, std::move(name), recordLength, writable, std::move(where), nullptr};
}

void RecordFiles::setBeforeWrite(int number, std::function<void()> before) {
    auto it = files_.find(number);
    if (it == files_.end()) return;
    it->second.beforeWrite = std::move(before);
}

void RecordFiles::close(int number) {
    auto it = files_.find(number);
    if (it == files_.end()) return;
    ::close(it->second.fd);
    files_.erase(it);
}

void RecordFiles::closeAll() {
    for (auto& [number, file] : files_) ::close(file.fd);
    files_.clear();
}

// The reference stays valid while other numbers are opened or closed, but not once this number is.
const RecordFiles::OpenFile& RecordFiles::get(int number, std::optional<long> record) const {
    auto it = files_.find(number);
    if (it == files_.end()) {
        throw CourseError("no file is open under this number", "file number " + std::to_string(number), record);
    }
    return it->second;
}

long RecordFiles::countRecords(const OpenFile& f) {
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) throw CourseError("cannot read: " + systemError(), f.name);
    // Rounds up, so a partial last record counts: 300 bytes at length 128 give 427 / 128 = 3
    // records.
    return static_cast<long>((st.st_size + f.recordLength - 1) / f.recordLength);
}

long RecordFiles::recordCount(int number) const { return countRecords(get(number)); }

const std::string& RecordFiles::name(int number) const { return get(number).name; }

std::string RecordFiles::read(int number, long record) const {
    const OpenFile& f = get(number, record);
    const long count = countRecords(f);
    if (record < 1 || record > count) {
        throw CourseError("there is no record " + std::to_string(record) + " (the file has " + std::to_string(count) +
                              " records)",
                          f.name, record);
    }
    std::string data(static_cast<std::size_t>(f.recordLength), ' ');
    // Record 3 of length 128 starts at byte 256. The cast comes before the multiplication so that
    // it is done in off_t.
    const off_t offset = static_cast<off_t>(record - 1) * f.recordLength;
    std::size_t got = 0;
    while (got < data.size()) {
        // pread may return fewer bytes than asked, so the loop goes on from where it stopped; an
        // interrupted call is simply repeated.
        const ssize_t n = ::pread(f.fd, data.data() + got, data.size() - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw CourseError("cannot read: " + systemError(), f.name, record);
        if (n == 0) break;  // the file shrank since it was opened: the rest stays blank
        got += static_cast<std::size_t>(n);
    }
    return data;
}

void RecordFiles::write(int number, long record, std::string_view data) {
    const OpenFile& f = get(number, record);
    if (!f.writable) throw CourseError("the file is open for reading only", f.name, record);
    const long count = countRecords(f);
    if (record < 1 || record > count + 1) {
        throw CourseError("there is no record " + std::to_string(record) + " (the file has " + std::to_string(count) +
                              " records)",
                          f.name, record);
    }
    // Runs after the checks and before any byte is written: a refused record does not trigger it,
    // and an exception from it leaves the record as it was.
    if (f.beforeWrite) f.beforeWrite();
    // Cut, then padded: with length 4, "AB" is stored with two blanks after it and "ABCDEF" as
    // "ABCD".
    std::string rec(data.substr(0, static_cast<std::size_t>(f.recordLength)));
    rec.resize(static_cast<std::size_t>(f.recordLength), ' ');
    const off_t offset = static_cast<off_t>(record - 1) * f.recordLength;
    std::size_t put = 0;
    while (put < rec.size()) {
        const ssize_t n = ::pwrite(f.fd, rec.data() + put, rec.size() - put, offset + static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so it is reported as a full disk instead of being
        // retried without end.
        if (n <= 0) throw SaveFailed("cannot write record " + std::to_string(record) + " of " + f.where + ": " +
                                     (n < 0 ? systemError() : std::strerror(ENOSPC)));
        put += static_cast<std::size_t>(n);
    }
    // pwrite may leave the data in the system's cache; only a successful sync lets the write count
    // as saved.
    if (::fdatasync(f.fd) != 0) {
        throw SaveFailed("cannot write record " + std::to_string(record) + " of " + f.where + ": " + systemError());
    }
}

}  // namespace sc
