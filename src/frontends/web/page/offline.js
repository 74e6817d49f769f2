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
  } catch (error) {
    // The course plays on as before; it only will not play offline.
    console.warn("the course cannot be kept for playing offline: " + (error && error.message || error));
  }
}
