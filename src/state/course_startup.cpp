/*
 * Prepares a run in two stages: the settings are written into the course state block, then the
 * learner's own copy of the lesson script is made or reused and handed to the machine's files. The
 * copy is kept only while it matches the course's script outside one record, so a bookmark
 * survives from run to run. Results of the last run are restored between the stages, over the
 * fixed fields. Scripts are read by explicit offset, so comparing and then copying one descriptor
 * needs no rewinding. Most failures leave as exceptions; results that cannot be restored only give
 * a warning.
 */
#include "state/course_startup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/course_error.hpp"
#include "state/completion_record.hpp"
#include "state/results_file.hpp"

namespace sc {
namespace {

// The script files are copied and compared a piece at a time.
constexpr std::size_t kPiece = 64 * 1024;

// An open file that closes itself.
class Descriptor {
public:
    // Holds -1 for no file, which is also what a failed open returns, so a failed open can be
    // wrapped first and tested through get() afterwards.
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    // Two owners of one descriptor would close it twice, and the second close could hit an
    // unrelated file opened under the same number.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Gives up ownership: with -1 left behind the destructor closes nothing, and the caller must
    // close the descriptor.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Up to `size` bytes from `offset`; fewer only at the end of the file.
std::string readPiece(int fd, off_t offset, std::size_t size, const std::string& name) {
    std::string piece(size, '\0');
    std::size_t got = 0;
    // One pread may return less than asked, so the loop goes on behind the bytes it has until the
    // piece is full or the file ends. A read interrupted by a signal is simply repeated.
    while (got < size) {
        const ssize_t n = ::pread(fd, piece.data() + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw CourseError(std::string("cannot read: ") + std::strerror(errno), name);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    piece.resize(got);
    return piece;
}

// The scripts are opened with O_NONBLOCK, so a FIFO opens without waiting for a writer; the
// regular-file test here then refuses it before anything is read.
off_t fileSize(int fd, const std::string& name) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw CourseError(std::string("cannot read: ") + std::strerror(errno), name);
    if (!S_ISREG(st.st_mode)) throw CourseError("not a regular file", name);
    return st.st_size;
}

// Whether two scripts are the same but for the entry record, which the bookmark
// rewrites in the learner's copy.
bool sameOutsideEntryRecord(int a, int b, off_t size, const std::string& name) {
    // Records count from 1: record 3 of 19 bytes covers the offsets from 38 up to, but not
    // including, 57.
    const off_t entryStart = (kEntryRecord - 1) * kScriptRecordLength;
    const off_t entryEnd = entryStart + kScriptRecordLength;
    // Callers have already found both files to be `size` bytes long. Pieces of unequal length
    // therefore mean that a file changed during the reading, and count as a difference.
    for (off_t at = 0; at < size; at += static_cast<off_t>(kPiece)) {
        const std::string x = readPiece(a, at, kPiece, name);
        const std::string y = readPiece(b, at, kPiece, name);
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const off_t position = at + static_cast<off_t>(i);
            if ((position < entryStart || position >= entryEnd) && x[i] != y[i]) return false;
        }
    }
    return true;
}

}  // namespace

bool sameScriptOutsideEntryRecord(const std::filesystem::path& a, const std::filesystem::path& b) {
    try {
        Descriptor x(::open(a.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        // Only the second path refuses a symbolic link as its last component; the first may be
        // one.
        Descriptor y(::open(b.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
        if (x.get() < 0 || y.get() < 0) return false;
        const off_t size = fileSize(x.get(), a.string());
        return fileSize(y.get(), b.string()) == size && sameOutsideEntryRecord(x.get(), y.get(), size, a.string());
    } catch (const CourseError&) {
        return false;
    }
}

void fillFixedFields(CourseState& s, const CourseSettings& c, const LearnerSettings& l) {
    s.trueValue = kTrue;
    s.falseValue = kFalse;
    // Codes index both sides directly, from 0 to 20, whereas prompt kinds start at 1 and are
    // shifted: kind 1 takes settings element 0, kind 9 element 8.
    for (int code = 0; code < kCommandCodes; ++code) {
        s.commandLayouts[code] = c.commandLayouts[static_cast<std::size_t>(code)];
        s.commandLengths[code] = static_cast<Number>(c.commandLengths[static_cast<std::size_t>(code)]);
    }
    for (int kind = 1; kind <= 9; ++kind) s.promptTexts[kind] = c.promptTexts[static_cast<std::size_t>(kind - 1)];
    s.courseDir = c.courseDir;
    s.programDrive = c.programDrive;
    s.nextProgram = c.nextProgram;
    s.pressKeyText = c.pressKeyText;
    s.programTexts = c.programTexts;
    s.endPromptWide = static_cast<Number>(c.endPromptWide);
    s.endPromptNarrow = static_cast<Number>(c.endPromptNarrow);
    s.endPromptBase = static_cast<Number>(c.endPromptBase);
    s.endPromptKey = static_cast<Number>(c.endPromptKey);
    s.graphicsMode = static_cast<Number>(c.graphicsMode);
    s.attributeAddress = static_cast<Number>(c.attributeAddress);
    s.displayFlagA = c.displayFlagA ? kTrue : kFalse;
    s.displayFlagB = c.displayFlagB ? kTrue : kFalse;
    // The palette slots are separate fields of the block, so a table of pointers lets the loop
    // fill them by slot number.
    Number* slots[15] = {&s.palette0, &s.palette1, &s.palette2,  &s.palette3,  &s.palette4,
                         &s.palette5, &s.palette6, &s.palette7,  &s.palette8,  &s.palette9,
                         &s.palette10, &s.palette11, &s.palette12, &s.palette13, &s.palette14};
    for (int slot = 0; slot < 15; ++slot) *slots[slot] = static_cast<Number>(c.palette[static_cast<std::size_t>(slot)]);

    s.learnerFirstName = l.learnerFirstName;
    s.learnerLastName = l.learnerLastName;
    s.companyName = l.companyName;
    s.customerName = l.customerName;
    s.contactFirstName = l.contactFirstName;
    s.contactLastName = l.contactLastName;
    s.offeringName = l.offeringName;
    s.fillIns[1] = l.offeringKind;
    s.answers[kOutputMode] = static_cast<Number>(l.outputMode);

    s.promptCode = 0;
    s.quitRequested = kTrue;
}

int prepareScriptCopy(const std::filesystem::path& courseScript, const std::string& name, StateFolder& folder,
                      bool restart, CourseLog& log, bool* changed) {
    if (changed) *changed = false;
    Descriptor original(::open(courseScript.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (original.get() < 0) throw CourseError(std::string("cannot open: ") + std::strerror(errno), name);
    const off_t size = fileSize(original.get(), name);
    // 190 bytes make 10 records; 200 bytes leave a remainder of 10 and are refused.
    if (size % kScriptRecordLength != 0) {
        throw CourseError("the file is " + std::to_string(size) + " bytes, not a whole number of " +
                              std::to_string(kScriptRecordLength) + "-character records",
                          name);
    }
    if (size / kScriptRecordLength > kMaxScriptRecords) {
        throw CourseError("the lesson script has " + std::to_string(size / kScriptRecordLength) +
                              " records; a course has at most 9,999 (bookmarks and record numbers have four digits)",
                          name);
    }
    // Opened with --restart too: a link or a FIFO in the copy's place is refused before anything is written.
    if (auto existing = folder.openExisting(name, true)) {
        Descriptor copy(*existing);
        // With `restart` the old copy is not compared; its descriptor closes at the end of this
        // block and a fresh copy replaces it.
        if (!restart) {
            // Sizes are compared first, as the comparison by pieces relies on their being equal.
            if (fileSize(copy.get(), folder.where(name)) == size &&
                sameOutsideEntryRecord(original.get(), copy.get(), size, name)) {
                // Without the release, the destructor would close the descriptor just returned.
                return copy.release();
            }
            log.warning("the course's lesson script has changed since the last run; the lesson starts from the beginning");
            if (changed) *changed = true;
        }
    }
    StateFolder::Replacement copy = folder.replace(name);
    for (off_t at = 0;; at += static_cast<off_t>(kPiece)) {
        const std::string piece = readPiece(original.get(), at, kPiece, name);
        copy.write(piece);
        // A short piece marks the end. The largest script, 189,981 bytes, is copied as two pieces
        // of 65,536 and one of 58,909.
        if (piece.size() < kPiece) break;
    }
    folder.commit(std::move(copy));
    const auto reopened = folder.openExisting(name, true);
    if (!reopened) throw SaveFailed("cannot open " + folder.where(name) + " after writing it");
    return *reopened;
}

// The order matters: fixed fields first, restored results over them, then the two settings that
// must win over the results. The script copy comes before any removal, so if preparing it throws,
// the results file and completion record are not yet touched.
void startCourse(Machine& machine, CourseState& state, const CourseSettings& course, const LearnerSettings& learner,
                 StateFolder& stateFolder, bool restart, bool* scriptChanged) {
    fillFixedFields(state, course, learner);
    if (!restart) {
        std::string problem;
        if (!restoreResults(stateFolder, state, &problem)) machine.log.warning(problem);
        // The settings' own fields win over what the last run left.
        state.fillIns[1] = learner.offeringKind;
        state.answers[kOutputMode] = static_cast<Number>(learner.outputMode);
    }
    const auto script = machine.folder.require(course.scriptFile);
    const std::string name = script.filename().string();
    bool changed = false;
    const int copy = prepareScriptCopy(script, name, stateFolder, restart, machine.log, &changed);
    if (scriptChanged) *scriptChanged = changed;
    machine.files.adopt(kScriptFile, copy, course.scriptFile, kScriptRecordLength, true, stateFolder.where(name));
    // Starting again drops the results only once the fresh copy, its bookmark at the
    // beginning, is in place, and the completion last: a run stopped between any two
    // steps leaves a folder the next run loads, its bookmark never ahead of its results.
    if (restart) stateFolder.remove(kResultsFile);
    // A changed script without `restart` forgets the completion but keeps the results file.
    if (restart || changed) forgetCompletion(stateFolder);
}

// The state folder object lasts only for this call, and a changed script is not reported to the
// caller.
void startCourse(Machine& machine, CourseState& state, const CourseSettings& course, const LearnerSettings& learner,
                 const std::filesystem::path& stateDir, bool restart) {
    StateFolder folder(stateDir);
    startCourse(machine, state, course, learner, folder, restart);
}

}  // namespace sc
