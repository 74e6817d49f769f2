// The site kept for playing offline: once the course has loaded, the page hands
// the site's version (course/files.json's "offline") to the service worker, which
// keeps every file of that version. A site in a learning-management system has no
// such version, and nothing is kept there (see the README's web section).
export async function keep() {
  if (!("serviceWorker" in navigator)) return;  // not a secure context (https, or this machine)
  try {
    const response = await fetch("course/files.json");
    const list = response.ok ? await response.json() : {};
    if (!list.offline || list.lms) return;
    const worker = "service-worker.js?version=" + encodeURIComponent(list.offline.version);
    // The worker's own file is always asked of the server: a new version is found at the next visit.
    await navigator.serviceWorker.register(worker, { updateViaCache: "none" });
    await keepLearnerFile();
  } catch (error) {
    // The course plays on as before; it only will not play offline.
    console.warn("the course cannot be kept for playing offline: " + (error && error.message || error));
  }
}

// The learner settings file the address names (?learner=FILE) is no file of the site's
// version: the worker keeps it as it passes. On the first visit the page read it before
// there was a worker, so it is read once more when the worker has taken the page over.
async function keepLearnerFile() {
  const name = new URLSearchParams(location.search).get("learner");
  if (!name) return;
  if (!navigator.serviceWorker.controller) {
    await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
  }
  const url = new URL(name, location.href);
  if (url.origin === location.origin) await fetch(url.href);
}
