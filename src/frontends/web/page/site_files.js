// The site's own files as the page reads them: course/files.json (written by
// `salescourse web`), checked before any course file is fetched, and the course's
// files it lists. A damaged or incomplete site says which file or entry is wrong;
// it never blames the learner's saved work.
const kList = "course/files.json";

// The bytes of a file of the site (`path` relative to the page).
export async function fetchSiteFile(path, listed = true) {
  const response = await fetch(path);
  if (!response.ok) {
    const why = response.status + " " + response.statusText;
    throw new Error("the site is incomplete: " + path + (listed ? ", which " + kList + " lists," : "") +
      " is not on the server (" + why.trim() + ")");
  }
  return new Uint8Array(await response.arrayBuffer());
}

function damaged(what) {
  return new Error("the site is damaged: " + kList + " " + what);
}

// A course file's name as a file of the site and of the engine's course folder.
function isFileName(name) {
  return typeof name === "string" && /^[A-Za-z0-9._-]+$/.test(name) && name !== "." && name !== "..";
}

// The course's title, edition for a learning-management system, id and files, from the text of files.json.
export function readFileList(text) {
  let list;
  try {
    list = JSON.parse(text);
  } catch (error) {
    throw damaged("is not JSON (" + error.message + ")");
  }
  if (!list || typeof list !== "object" || !Array.isArray(list.files)) {
    throw damaged("has no list of the course's files (\"files\")");
  }
  list.files.forEach((name, index) => {
    if (!isFileName(name)) {
      throw damaged("names a file that no course has: entry " + (index + 1) + " of \"files\", " +
        JSON.stringify(name) + " (a course file's name is letters, digits, \".\", \"_\" and \"-\")");
    }
  });
  // The id names the learner's state: a name, as course.toml's `id` is.
  const id = list.id === undefined ? "" : list.id;
  if (id !== "" && !(typeof id === "string" && /^[A-Za-z0-9_-][A-Za-z0-9._-]{0,63}$/.test(id))) {
    throw damaged("has an \"id\" that is no course id: " + JSON.stringify(id));
  }
  return { title: list.title || "salescourse", lms: list.lms || "", id, files: list.files };
}

// Where the learner's settings file of `url` goes among the engine's files:
// /learner/ and its own name (the last part of its path), so that what the engine
// says of it names the file the page's address gave.
export function learnerFile(url) {
  const raw = new URL(url).pathname.replace(/.*\//, "") || "learner.toml";
  let name = raw;
  try {
    name = decodeURIComponent(raw);
  } catch {
    // an escape that is no UTF-8: the name as the address writes it
  }
  if (name === "." || name === ".." || /[/\0]/.test(name)) name = raw;
  return "/learner/" + name;
}
