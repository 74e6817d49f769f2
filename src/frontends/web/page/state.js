// The learner's state folder (the script copy with the bookmark, the results) in
// the browser's IndexedDB: emscripten's IDBFS mounted at the state folder, read
// before the course starts and written whenever a key wait finds it changed.
let folder = "";
let savedStamp = "";
let failure = null;

// One IndexedDB database a course: the site's own path names it.
export function stateFolder() {
  const site = location.pathname.replace(/[^/]*$/, "").replace(/[^A-Za-z0-9]+/g, "_");
  return "/state/course" + site.replace(/_+$/, "");
}

// How long a save may take before it counts as failed: IDBFS never calls back
// when the browser aborts its transaction (as a full storage does).
const kSaveTimeoutMs = 15000;

function sync(FS, populate) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("the browser did not confirm the save")), kSaveTimeoutMs);
    FS.syncfs(populate, (error) => {
      clearTimeout(timer);
      if (error) reject(error);
      else resolve();
    });
  });
}

// What the folder holds now: its files' names, sizes and times.
function stamp(FS) {
  return FS.readdir(folder).filter((name) => name !== "." && name !== "..").sort().map((name) => {
    const s = FS.stat(folder + "/" + name);
    return name + ":" + s.size + ":" + s.mtime.getTime();
  }).join("|");
}

// The state folder is the learner's for one page at a time, as the desktop locks it
// for one run: a second tab of the same course would overwrite the first's saves.
// Resolves when this page holds the lock, which it keeps as long as it lives;
// `waiting` is called when another page holds it (a reload's old page lets go at once).
export function lock(waiting) {
  if (!navigator.locks) return Promise.resolve();
  const timer = setTimeout(waiting, 1500);
  return new Promise((resolve) => {
    navigator.locks.request("salescourse:" + stateFolder(), () => {
      clearTimeout(timer);
      resolve();
      return new Promise(() => {});
    });
  });
}

export async function mount(FS, IDBFS) {
  folder = stateFolder();
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  await sync(FS, true);
  savedStamp = stamp(FS);
}

function reason(error) {
  if (error && error.name === "QuotaExceededError") return "the browser's storage is full";
  return String(error && (error.message || error.name) || error || "unknown");
}

// Saves what changed; false (the reason in failure()) when the browser refused.
export async function save(FS) {
  if (failure) return false;
  const now = stamp(FS);
  if (now === savedStamp) return true;
  try {
    await sync(FS, false);
    savedStamp = now;
    return true;
  } catch (error) {
    failure = reason(error);
    return false;
  }
}

export function failureReason() { return failure; }
export { reason };
