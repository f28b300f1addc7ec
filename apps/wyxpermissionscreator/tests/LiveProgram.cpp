#include "LiveProgram.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <sstream>

#include "XWindowWatch.h"

namespace wyxtest {

namespace {
const int kPollMs = 20;
// The published trees are looked at every 40 ms: unchanged over this long,
// the program has taken what it was sent.
const int kSettleMs = 250;
const int kSettleLimitMs = 5000;
const int kMinPopupSize = 8;
const int kPopupHoldMs = 80;

long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool endsWithPath(const std::string& path, const std::string& suffix) {
  if (suffix.size() > path.size()) return false;
  if (path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  return path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/';
}
}  // namespace

std::string Element::operator[](const std::string& key) const {
  auto i = lines.find(key);
  return i == lines.end() ? std::string() : i->second;
}

bool Layout::hasDialog(const std::string& name) const {
  for (const std::string& d : dialogs)
    if (d == name) return true;
  return false;
}

Element Layout::find(const std::string& suffix) const {
  for (const Element& e : elements)
    if (endsWithPath(e.path, suffix)) return e;
  return Element();
}

Layout parseLayout(const std::string& text) {
  Layout layout;
  std::istringstream in(text);
  std::string line;
  Element* current = nullptr;
  while (std::getline(in, line)) {
    size_t space = line.find(' ');
    std::string key = line.substr(0, space);
    std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "end") {
      layout.valid = true;
    } else if (key == "permissions" && !current) {
      layout.permissions = value;
    } else if (key == "dialog") {
      layout.dialogs.push_back(value);
    } else if (key == "path") {
      layout.elements.emplace_back();
      current = &layout.elements.back();
      current->path = value;
    } else if (current && key == "row") {
      Row r;
      int selected = 0;
      sscanf(value.c_str(), "%d %d,%d,%d,%d %d", &r.index, &r.x, &r.y, &r.width, &r.height,
             &selected);
      r.selected = selected != 0;
      current->rows.push_back(r);
    } else if (current && key == "type" && current->type.empty()) {
      current->type = value;
    } else if (current && key == "abs") {
      sscanf(value.c_str(), "%d,%d", &current->x, &current->y);
    } else if (current && key == "size") {
      sscanf(value.c_str(), "%d,%d", &current->width, &current->height);
      current->lines[key] = value;
    } else if (current && !current->lines.count(key)) {
      current->lines[key] = value;
    }
  }
  return layout;
}

LiveProgram::LiveProgram(pid_t pid, int outFd, int errFd, std::string layoutFile)
    : pid_(pid), outFd_(outFd), errFd_(errFd), layoutFile_(std::move(layoutFile)), input_(nullptr) {
  if (pid_ > 0) reader_ = std::thread(&LiveProgram::drain, this);
}

LiveProgram::~LiveProgram() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (reader_.joinable()) reader_.join();
}

void LiveProgram::drain() {
  pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
  int open = 2;
  while (open > 0 && poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; i++) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof(buf));
      if (n > 0) {
        std::lock_guard<std::mutex> lock(outputMutex_);
        (i == 0 ? out_ : err_).append(buf, size_t(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        open--;
      }
    }
  }
}

Layout LiveProgram::layout() const { return parseLayout(readFile(layoutFile_)); }

bool LiveProgram::waitFor(const std::function<bool(const Layout&)>& pred, int timeoutMs) {
  long long end = nowMs() + timeoutMs;
  for (;;) {
    Layout l = layout();
    if (l.valid && pred(l)) return true;
    if (nowMs() >= end || !running()) return false;
    usleep(kPollMs * 1000);
  }
}

bool LiveProgram::waitForDialog(const std::string& name, int timeoutMs) {
  return waitFor([&](const Layout& l) { return l.hasDialog(name); }, timeoutMs);
}

bool LiveProgram::waitForPermissions(const std::string& value, int timeoutMs) {
  return waitFor([&](const Layout& l) { return l.permissions == value; }, timeoutMs);
}

bool LiveProgram::click(const std::string& suffix, int dx, int dy, unsigned modifiers) {
  Element e;
  if (!waitFor(
          [&](const Layout& l) {
            e = l.find(suffix);
            return e.found() && e.shown() && e.width > 0;
          },
          kWaitMs))
    return false;
  input_.clickAt(dx < 0 ? e.centerX() : e.x + dx, dy < 0 ? e.centerY() : e.y + dy, 1, modifiers);
  return true;
}

bool LiveProgram::choose(const std::string& choice, int index, int count) {
  Element e;
  if (!waitFor([&](const Layout& l) { return (e = l.find(choice)).found() && e.enabled(); }))
    return false;
  xwindow::XWindowWatch watch(nullptr);
  std::vector<unsigned long> before;
  for (const xwindow::MappedWindow& w : watch.viewable(kMinPopupSize)) before.push_back(w.id);
  input_.moveTo(e.centerX(), e.centerY());
  // Held a moment: a press and release at once may close the pop-up again.
  input_.click(1, kPopupHoldMs);
  long long end = nowMs() + kWaitMs;
  while (nowMs() < end) {
    for (const xwindow::MappedWindow& w : watch.viewable(kMinPopupSize)) {
      if (std::find(before.begin(), before.end(), w.id) != before.end()) continue;
      // The items fill the pop-up in equal rows, with a line at the end.
      int itemHeight = (w.height - 1) / count;
      input_.moveTo(w.x + w.width / 2, w.y + itemHeight * index + itemHeight / 2);
      input_.click(1, kPopupHoldMs);
      return true;
    }
    usleep(kPollMs * 1000);
  }
  return false;
}

bool LiveProgram::clickRow(const std::string& list, int index, unsigned modifiers) {
  Row row;
  if (!waitFor(
          [&](const Layout& l) {
            for (const Row& r : l.find(list).rows)
              if (r.index == index) row = r;
            return row.height > 0;
          },
          kWaitMs))
    return false;
  input_.clickAt(row.x + row.width / 2, row.y + row.height / 2, 1, modifiers);
  return true;
}

void LiveProgram::settle() {
  long long end = nowMs() + kSettleLimitMs;
  std::string last = readFile(layoutFile_);
  long long since = nowMs();
  while (nowMs() < end && running()) {
    usleep(kPollMs * 1000);
    std::string now = readFile(layoutFile_);
    if (now != last) {
      last = now;
      since = nowMs();
    } else if (nowMs() - since >= kSettleMs) {
      return;
    }
  }
}

bool LiveProgram::screenshot(const std::string& dialog, const std::string& path) {
  Layout l = layout();
  Element d = l.find(dialog);
  if (!d.found()) return false;
  xwindow::XWindowWatch watch(nullptr);
  xwindow::MappedWindow area;
  area.x = d.x;
  area.y = d.y;
  area.width = d.width;
  area.height = d.height;
  return watch.ok() && watch.savePng(area, path);
}

bool LiveProgram::running() {
  if (exited_ || pid_ <= 0) return false;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
  return !exited_;
}

int LiveProgram::waitForExit(int timeoutMs) {
  long long end = nowMs() + timeoutMs;
  while (running() && nowMs() < end) usleep(kPollMs * 1000);
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    exited_ = true;
    return INT_MIN;
  }
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -WTERMSIG(status_);
}

void LiveProgram::signal(int sig) {
  if (running()) kill(pid_, sig);
}

std::string LiveProgram::err() const {
  std::lock_guard<std::mutex> lock(outputMutex_);
  return err_;
}

std::string LiveProgram::out() const {
  std::lock_guard<std::mutex> lock(outputMutex_);
  return out_;
}

}  // namespace wyxtest
