#pragma once
// Starting a program by name, and the registry of the built-in course programs.

#include <exception>
#include <map>
#include <string>
#include <string_view>

namespace sc {

class Machine;
class CourseState;

// Thrown to start the next program: it ends the running one. Unwinding destroys
// the old program's own variables; the course state block and the open record
// files belong to the host and survive.
class ProgramStart : public std::exception {
public:
    explicit ProgramStart(std::string fileName) : fileName_(std::move(fileName)) {}
    const std::string& fileName() const { return fileName_; }
    const char* what() const noexcept override { return fileName_.c_str(); }

private:
    std::string fileName_;
};

// Ends the running program and starts the one the file name stands for.
[[noreturn]] inline void startProgram(std::string fileName) { throw ProgramStart(std::move(fileName)); }

using ProgramFunction = void (*)(Machine&, CourseState&);

class ProgramRegistry {
public:
    void add(std::string name, ProgramFunction run) { programs_[std::move(name)] = run; }
    // The program of that name (exact, lower case as registered), or nullptr.
    ProgramFunction find(std::string_view name) const;
    const std::map<std::string, ProgramFunction, std::less<>>& all() const { return programs_; }

private:
    std::map<std::string, ProgramFunction, std::less<>> programs_;
};

}  // namespace sc
