// The learner's state folder (the script copy with the bookmark, the results) in
// the browser's IndexedDB: emscripten's IDBFS mounted at the state folder, read
// before the course starts. The folder goes to IndexedDB at each of the engine's
// fsyncs (a file replaced: the results, then the script copy with the bookmark,
// each its own transaction) and whenever a key wait finds it changed.
let folder = "";
let idbfs = null;
let mounted = null;  // the IDBFS mount of the state folder
let courseId = "";
let savedStamp = "";
let failure = null;  // { error, reason } of the save the browser refused; nothing is saved after it

// How long a save may take before it counts as failed: a browser that neither
// keeps nor refuses it would hold the course forever.
const kSaveTimeoutMs = 15000;

// The site's folder on its server: the page's path up to its last "/".
function sitePath() {
  return location.pathname.replace(/[^/]*$/, "");
}

// The text as letters, digits and "-", every other byte of its UTF-8 as "_" and
// two hex digits: distinct paths give distinct names, and no name has a ".".
function escaped(text) {
  return Array.from(new TextEncoder().encode(text), (byte) => {
    const c = String.fromCharCode(byte);
    return /[A-Za-z0-9-]/.test(c) ? c : "_" + byte.toString(16).toUpperCase().padStart(2, "0");
  }).join("");
}

// The course's `id` (course.toml, through course/files.json), which names its state with the site's path.
export function forCourse(id) {
  courseId = id || "";
}

// One IndexedDB database a course: named by the site's whole path and the course's
// id, so that two sites of one origin never share a learner's state, nor two
// courses published one after the other at one path.
export function stateFolder() {
  return "/state/site" + escaped(sitePath()) + (courseId ? "." + courseId : "");
}

// The name pages before this one gave the state: the site's path with every run of
// other characters than letters and digits folded into one "_".
function foldedStateFolder() {
  return "/state/course" + sitePath().replace(/[^A-Za-z0-9]+/g, "_").replace(/_+$/, "");
}

// Why a save failed, in the learner's words.
function reason(error) {
  if (error && error.name === "QuotaExceededError") return "the browser's storage is full";
  return String(error && (error.message || error.name) || error || "unknown");
}

// Every sync of a state folder with IndexedDB, the engine's own fsync and the
// page's alike, goes through IDBFS.syncfs; here it also
// - ends when the browser aborts the transaction: a full storage aborts the
//   commit, of which IDBFS hears nothing (it listens for a request's error only);
// - ends, as failed, when the browser has not answered in kSaveTimeoutMs; what it
//   had not yet written is then never written (the learner is told it is lost);
// - fails at once after a save failed, so that nothing more is written over the
//   last saved place (the course stops at that failure).
// A request that fails aborts its transaction: IDBFS would let the others commit.
function guard(IDBFS) {
  if (IDBFS.guardedForTheCourse) return;
  IDBFS.guardedForTheCourse = true;
  const syncfs = IDBFS.syncfs;
  const reconcile = IDBFS.reconcile;
  // `callback` is the answer() of the sync below, which IDBFS hands on to here.
  IDBFS.reconcile = (src, dst, callback) => {
    if (callback.abandoned) {
      callback(new Error("the sync was given up"));
      return;
    }
    const db = src.type === "remote" ? src.db : dst.db;
    db.transaction = (...args) => {
      delete db.transaction;
      const transaction = IDBDatabase.prototype.transaction.apply(db, args);
      callback.transaction = transaction;
      transaction.addEventListener("error", (event) => {
        callback(event.target.error || new Error("the browser refused a file of the save"));
        transaction.abort();
      });
      transaction.addEventListener("abort", () =>
        callback(transaction.error || new Error("the browser did not keep the save")));
      return transaction;
    };
    try {
      reconcile(src, dst, callback);
    } finally {
      delete db.transaction;
    }
  };
  IDBFS.syncfs = (mount, populate, callback) => {
    if (failure && !populate) {
      callback(failure.error);
      return;
    }
    let answered = false;
    const answer = (error) => {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      if (error && !populate && !failure) failure = { error, reason: reason(error) };
      callback(error || null);
    };
    const timer = setTimeout(() => {
      answer.abandoned = true;
      try {
        answer.transaction?.abort();
      } catch {
        // it has just ended
      }
      answer(new Error("the browser did not confirm the save in " + kSaveTimeoutMs / 1000 + " seconds"));
    }, kSaveTimeoutMs);
    try {
      syncfs(mount, populate, answer);
    } catch (error) {
      answer(error);
    }
  };
}

function syncMount(IDBFS, mount, populate) {
  return new Promise((resolve, reject) => IDBFS.syncfs(mount, populate, (error) => (error ? reject(error) : resolve())));
}

function names(FS, path) {
  return FS.readdir(path).filter((name) => name !== "." && name !== "..").sort();
}

// What the folder holds now: its files' names, sizes and times.
function stamp(FS) {
  return names(FS, folder).map((name) => {
    const s = FS.stat(folder + "/" + name);
    return name + ":" + s.size + ":" + s.mtime.getTime();
  }).join("|");
}

// The state folder is the learner's for one page at a time, as the desktop locks it
// for one run: a second tab of the same course would overwrite the first's saves.
// Resolves when this page holds the lock, which it keeps as long as it lives;
// `waiting` is called when another page holds it (a reload's old page lets go at once).
// The lock is the site's (its whole path): it is taken before the course's files are read.
export function lock(waiting) {
  if (!navigator.locks) return Promise.resolve();
  const timer = setTimeout(waiting, 1500);
  return new Promise((resolve) => {
    navigator.locks.request("salescourse:/state/site" + escaped(sitePath()), () => {
      clearTimeout(timer);
      resolve();
      return new Promise(() => {});
    });
  });
}

// The lesson script's records are 19 bytes; the third holds the bookmark.
const kEntryStart = 2 * 19;
const kEntryEnd = 3 * 19;

// Whether `copy` is a copy of the course file `original` but for the bookmark's record.
function sameScript(FS, original, copy) {
  try {
    const a = FS.readFile(original);
    const b = FS.readFile(copy);
    return a.length === b.length && a.length % 19 === 0 &&
      a.every((byte, at) => (at >= kEntryStart && at < kEntryEnd) || byte === b[at]);
  } catch {
    return false;
  }
}

// A learner's state under the folded name becomes this course's when its script
// copy is a copy of this course's script, as the desktop adopts a state folder of
// an older name. The old database is read, never changed: another site whose path
// folded to the same name may be this learner's too.
async function adoptFoldedState(FS, IDBFS, courseFolder) {
  const old = foldedStateFolder();
  if (names(FS, folder).length > 0) return;  // this course has its own state already
  if (indexedDB.databases && !(await indexedDB.databases()).some((db) => db.name === old)) return;
  FS.mkdirTree(old);
  const root = FS.mount(IDBFS, {}, old);
  let adopted = false;
  try {
    await syncMount(IDBFS, root.mount, true);
    const files = names(FS, old).filter((name) => FS.isFile(FS.stat(old + "/" + name).mode));
    if (files.some((name) => sameScript(FS, courseFolder + "/" + name, old + "/" + name))) {
      for (const name of files) FS.writeFile(folder + "/" + name, FS.readFile(old + "/" + name));
      adopted = true;
    }
  } catch (error) {
    // The course starts anew under its own name; the old state stays where it is.
    console.warn("salescourse: the state under " + old + " cannot be read: " + reason(error));
  } finally {
    FS.unmount(old);
    FS.rmdir(old);
  }
  // The adopted state is this course's for good before the course starts.
  if (adopted) await syncMount(IDBFS, mounted, false);
}

// Mounts the state folder and reads it from IndexedDB; `courseFolder` holds the course's files.
export async function mount(FS, IDBFS, courseFolder) {
  guard(IDBFS);
  idbfs = IDBFS;
  folder = stateFolder();
  FS.mkdirTree(folder);
  mounted = FS.mount(IDBFS, {}, folder).mount;
  await syncMount(IDBFS, mounted, true);
  await adoptFoldedState(FS, IDBFS, courseFolder);
  savedStamp = stamp(FS);
}

// Whether the folder changed since it was last saved.
export function changed(FS) {
  return stamp(FS) !== savedStamp;
}

// Saves what changed; false (the reason in failure()) when the browser refused.
export async function save(FS) {
  if (failure) return false;
  const now = stamp(FS);
  if (now === savedStamp) return true;
  try {
    await syncMount(idbfs, mounted, false);
    savedStamp = now;
    return true;
  } catch {
    return false;
  }
}

export function failureReason() {
  return failure && failure.reason;
}

// What the learner reads when a save failed, whichever sync it was: what happened,
// what is kept and what to do.
export function failureMessage() {
  return "Your work could not be saved in this browser (" + failure.reason + "). The course has stopped; " +
    "what you did after your last saved place is not kept. To go on from that place, free some space " +
    "(other sites' data in the browser's settings, or files on the disk) and reload the page; " +
    "or play the course in another browser, where it starts from the beginning.";
}

export { reason };
