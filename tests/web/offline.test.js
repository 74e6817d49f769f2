// The site `salescourse web` writes, as an installable app that plays offline: after
// the first visit its service worker keeps every file of the site; with the network
// cut (the browser offline and the server stopped, so neither the page nor the worker
// reaches it) a reload resumes where the learner was, as the native run resumes; a
// site written anew replaces the kept files at the next visit; and a SCORM package,
// which its LMS launches, keeps nothing.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { PNG } from "pngjs";
import { buildDir, launch, ownEnvironment, playerDir, serve, sourceDir } from "./harness.js";
import { assertSameScreen, demoKeys, env, nativeRun, openPlayer, typeScript, waitForCourse } from "./course_page.js";

const demoCourse = path.join(buildDir, "courses", "demo");

before(async () => {
  env.browser = await launch();
  env.work = mkdtempSync(path.join(tmpdir(), "salescourse-offline-"));
});

after(async () => {
  await env.browser?.close();
  if (env.work) rmSync(env.work, { recursive: true, force: true });
});

// The native program; what it says on stderr is in the error when it fails.
function salescourse(...args) {
  execFileSync(path.join(buildDir, "salescourse"), args,
    { stdio: ["ignore", "ignore", "pipe"], env: ownEnvironment(env.work) });
}

// `salescourse web COURSE -o SITE`; returns the site's list (course/files.json).
function writeSite(course, site) {
  salescourse("web", course, "-o", site, "--player", playerDir);
  return JSON.parse(readFileSync(path.join(site, "course", "files.json"), "utf8"));
}

// Every file of the site by its address under `url`, the site's folder as "./".
function siteAddresses(site, url) {
  const addresses = [url];
  const walk = (folder, prefix) => {
    for (const name of readdirSync(folder).sort()) {
      if (statSync(path.join(folder, name)).isDirectory()) walk(path.join(folder, name), prefix + name + "/");
      else addresses.push(url + prefix + name);
    }
  };
  walk(site, "");
  return addresses.sort();
}

// Serves the site folder, and `extra` files by their URL path, as the page's server
// (course_page's openPlayer opens it).
async function serveSite(site, extra = {}) {
  env.server = await serve(site, extra);
  return env.server;
}

// Waits until the site's service worker of `version` controls the page: it has kept
// the version's files and dropped the older ones' (its activation does both).
async function waitForKeeper(page, version) {
  await page.waitForFunction((v) => {
    const worker = navigator.serviceWorker.controller;
    return worker && worker.state === "activated" && new URL(worker.scriptURL).searchParams.get("version") === v;
  }, {}, version);
}

// What the page's origin keeps: each cache's name and the addresses in it.
function keptFiles(page) {
  return page.evaluate(async () => {
    const kept = {};
    for (const name of await caches.keys()) {
      kept[name] = (await (await caches.open(name)).keys()).map((request) => request.url).sort();
    }
    return kept;
  });
}

// The icon is the course logo scaled by the largest whole factor that fits, each
// of its pixels a block, centred on a transparent square of `sizes`.
function assertIconOfLogo(file, sizes) {
  const icon = PNG.sync.read(readFileSync(file));
  assert.equal(`${icon.width}x${icon.height}`, sizes, `${file} is ${sizes}`);
  const logo = PNG.sync.read(readFileSync(path.join(sourceDir, "courses", "demo", "LOGO.png")));
  const factor = Math.floor(Math.min(icon.width / logo.width, icon.height / logo.height));
  const left = (icon.width - logo.width * factor) >> 1, top = (icon.height - logo.height * factor) >> 1;
  for (let y = 0; y < icon.height; ++y) {
    for (let x = 0; x < icon.width; ++x) {
      const lx = Math.floor((x - left) / factor), ly = Math.floor((y - top) / factor);
      const inside = x >= left && y >= top && lx < logo.width && ly < logo.height;
      const at = (y * icon.width + x) * 4;
      const shown = icon.data.subarray(at, at + 4);
      const expected = inside ? logo.data.subarray((ly * logo.width + lx) * 4, (ly * logo.width + lx) * 4 + 4) : null;
      if (inside ? !shown.equals(expected) : shown[3] !== 0) {
        assert.fail(`${file}: the pixel at ${x},${y} is not the logo's ${inside ? `${lx},${ly}` : "transparent ground"}`);
      }
    }
  }
}

// Cuts the network: the page's browser offline, and the server gone, so that what
// the browser's offline mode may not cover (a service worker's own requests) finds
// nothing either.
async function cutNetwork(page, server) {
  await page.setOfflineMode(true);
  await server.close();
}

test("after the first visit the site is kept whole, and offline a reload resumes where the learner was", async () => {
  const site = path.join(env.work, "site");
  const list = writeSite(demoCourse, site);
  assert.match(list.offline.version, /^[0-9a-f]{16}$/);
  const stateDir = path.join(env.work, "resumed-state");
  const lessons = 3;
  // A learner settings file beside the page, which the address names: no file of the
  // site's version, but kept too, so that the offline reload starts with it.
  const learner = 'learnerFirstName = "Robin"\nlearnerLastName = "Quist"\n';
  nativeRun(demoKeys("screen", 0, lessons), { stateDir, learner });
  const resumed = nativeRun("", { stateDir, learner }).end;

  const server = await serveSite(site, { "/learner.toml": learner });
  const { page, context, errors } = await openPlayer("?learner=learner.toml");
  try {
    // Installable: the manifest names the course and its icons, made from the course logo.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector("link[rel=manifest]");
      const response = await fetch(link.href);
      return { url: response.url, ...(await response.json()) };
    });
    assert.equal(manifest.name, list.title);
    assert.equal(new URL(manifest.start_url, manifest.url).href, server.url);
    assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ["192x192", "512x512"]);
    for (const icon of manifest.icons) assertIconOfLogo(path.join(site, "course", icon.src), icon.sizes);

    await waitForKeeper(page, list.offline.version);
    const kept = await keptFiles(page);
    assert.deepEqual(Object.keys(kept), [`salescourse ${server.url} ${list.offline.version}`], "one cache, this version's");
    const learnerUrl = server.url + "learner.toml";
    assert.deepEqual(Object.values(kept)[0].filter((url) => url !== learnerUrl), siteAddresses(site, server.url),
      "every file of the site is kept");

    await typeScript(page, demoKeys("screen", 0, lessons), null);
    await cutNetwork(page, server);
    await page.reload();
    await waitForCourse(page);
    await assertSameScreen(page, resumed, "offline, after the reload");
    assert.notEqual(await page.$eval("#status", (line) => line.getAttribute("role")), "alert");
    // And plays on: the next lesson's first key is taken.
    const before = await page.evaluate(() => window.salescourse.snapshot());
    await typeScript(page, " ", null);
    assert.notDeepEqual(await page.evaluate(() => window.salescourse.snapshot()), before, "the course goes on");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

test("a site written anew replaces the kept files at the next visit", async () => {
  const site = path.join(env.work, "site-versions");
  const first = writeSite(demoCourse, site);
  // The second version of the course: a new title in its course.toml.
  const course = path.join(env.work, "course-second");
  cpSync(demoCourse, course, { recursive: true });
  const toml = path.join(course, "course.toml");
  const settings = readFileSync(toml, "utf8");
  const retitled = /^title = /m.test(settings) ? settings.replace(/^title = .*$/m, 'title = "Second edition"') :
    'title = "Second edition"\n' + settings;
  writeFileSync(toml, retitled);

  const server = await serveSite(site);
  const { page, context, errors } = await openPlayer();
  try {
    await waitForKeeper(page, first.offline.version);

    const second = writeSite(course, site);
    assert.notEqual(second.offline.version, first.offline.version, "a changed course file is a new version");
    await page.reload();
    await waitForCourse(page);
    assert.match(await page.title(), /^Second edition/, "the next visit plays the new version");
    await waitForKeeper(page, second.offline.version);
    const kept = await keptFiles(page);
    assert.deepEqual(Object.keys(kept), [`salescourse ${server.url} ${second.offline.version}`],
      "the old version's cache is dropped");
    assert.deepEqual(Object.values(kept)[0], siteAddresses(site, server.url));

    await cutNetwork(page, server);
    await page.reload();
    await waitForCourse(page);
    assert.match(await page.title(), /^Second edition/, "offline, the new version plays");
    const courseToml = await page.evaluate(() => fetch("course/course.toml").then((response) => response.text()));
    assert.equal(courseToml, readFileSync(toml, "utf8"), "the kept course file is the new one");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

test("a SCORM package keeps nothing offline and is no app of its own", async () => {
  const zip = path.join(env.work, "course.zip");
  salescourse("package", demoCourse, "-o", zip, "--player", playerDir);
  const unpacked = path.join(env.work, "package");
  execFileSync("unzip", ["-q", zip, "-d", unpacked]);
  assert.ok(readdirSync(unpacked).includes("index.html"));
  assert.ok(!readdirSync(unpacked).includes("service-worker.js"), "no service worker");
  assert.ok(!readdirSync(path.join(unpacked, "course")).includes("app.webmanifest"), "no app manifest");
  const list = JSON.parse(readFileSync(path.join(unpacked, "course", "files.json"), "utf8"));
  assert.equal(list.offline, undefined, "no version to keep");

  // Opened outside an LMS, it plays on its own, and the page registers no worker.
  const server = await serveSite(unpacked);
  const { page, context, errors } = await openPlayer();
  try {
    const registrations = await page.evaluate(async () => {
      await (await import("./offline.js")).keep();
      return (await navigator.serviceWorker.getRegistrations()).length;
    });
    assert.equal(registrations, 0);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});
