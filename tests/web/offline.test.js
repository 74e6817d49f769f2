// The site `salescourse web` writes, as an installable app that plays offline: after
// the first visit its service worker keeps every file of the site; with the network
// cut (the browser offline and the server stopped, so neither the page nor the worker
// reaches it) a reload resumes where the learner was, as the native run resumes; a
// site written anew replaces the kept files at the next visit; and a SCORM package,
// which its LMS launches, keeps nothing.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { PNG } from "pngjs";
import { buildDir, launch, ownEnvironment, playerDir, serve, sourceDir } from "./harness.js";
import { parseKeyScript } from "./keyscript.js";

const demoCourse = path.join(buildDir, "courses", "demo");
const program = path.join(buildDir, "salescourse");
let browser, work;

before(async () => {
  browser = await launch();
  work = mkdtempSync(path.join(tmpdir(), "salescourse-offline-"));
});

after(async () => {
  await browser?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// The native program; what it says on stderr is in the error when it fails.
function salescourse(...args) {
  execFileSync(program, args, { stdio: ["ignore", "ignore", "pipe"], env: ownEnvironment(work) });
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

// The keys of tests/demo/screen's lessons from..to-1.
function demoKeys(from, to) {
  const folder = path.join(sourceDir, "tests", "demo", "screen");
  let keys = "";
  for (let lesson = from; lesson < to; ++lesson) keys += readFileSync(path.join(folder, `${lesson}.keys`), "utf8");
  return keys;
}

// The native headless run of `keys` on the state folder; returns its last screen's files.
let runs = 0;
function nativeRun(keys, stateDir) {
  const dir = path.join(work, `run-${++runs}`);
  mkdirSync(dir);
  writeFileSync(path.join(dir, "keys"), keys);
  salescourse("play", demoCourse, "--frontend", "headless", "--keys-file", path.join(dir, "keys"),
    "--state-dir", stateDir, "--screen-out", path.join(dir, "end.json"), "--png-out", path.join(dir, "end.png"));
  return path.join(dir, "end");
}

async function waitForCourse(page) {
  await page.waitForFunction(() => window.salescourse && window.Module && window.Module.calledRun);
  await page.evaluate(() => window.salescourse.idle());
}

// Types the keys as a learner would: each when the course waits with none waiting.
async function typeKeys(page, keys) {
  for (const item of parseKeyScript(keys)) {
    await page.evaluate(() => window.salescourse.idle());
    if (item.key) await page.keyboard.press(item.key);
  }
  await page.evaluate(() => window.salescourse.idle());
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

// The canvas and snapshot() show what the native run saved as FILE.png and FILE.json.
async function assertSameScreen(page, file, label) {
  const png = PNG.sync.read(readFileSync(file + ".png"));
  const shown = Buffer.from(await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = "";
    for (let i = 0; i < rgba.length; i += 0x8000) binary += String.fromCharCode(...rgba.subarray(i, i + 0x8000));
    return btoa(binary);
  }), "base64");
  assert.ok(shown.equals(png.data), `${label}: the canvas is the native run's PNG`);
  const snapshot = await page.evaluate(() => window.salescourse.snapshot());
  assert.deepEqual(snapshot, JSON.parse(readFileSync(file + ".json", "utf8")), `${label}: the snapshot`);
}

// Cuts the network: the page's browser offline, and the server gone, so that what
// the browser's offline mode may not cover (a service worker's own requests) finds
// nothing either.
async function cutNetwork(page, server) {
  await page.setOfflineMode(true);
  await server.close();
}

async function openSite(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url);
  await waitForCourse(page);
  return { page, errors };
}

test("after the first visit the site is kept whole, and offline a reload resumes where the learner was", async () => {
  const site = path.join(work, "site");
  const list = writeSite(demoCourse, site);
  assert.match(list.offline.version, /^[0-9a-f]{16}$/);
  const stateDir = path.join(work, "resumed-state");
  const lessons = 3;
  nativeRun(demoKeys(0, lessons), stateDir);
  const resumed = nativeRun("", stateDir);

  const server = await serve(site);
  const context = await browser.createBrowserContext();
  try {
    const { page, errors } = await openSite(context, server.url);
    // Installable: the manifest names the course and its icons, made from the course logo.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector("link[rel=manifest]");
      const response = await fetch(link.href);
      return { url: response.url, ...(await response.json()) };
    });
    assert.equal(manifest.name, list.title);
    assert.equal(new URL(manifest.start_url, manifest.url).href, server.url);
    assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ["192x192", "512x512"]);
    for (const icon of manifest.icons) {
      const png = PNG.sync.read(readFileSync(path.join(site, "course", icon.src)));
      assert.equal(`${png.width}x${png.height}`, icon.sizes, `${icon.src} is ${icon.sizes}`);
    }

    await waitForKeeper(page, list.offline.version);
    const kept = await keptFiles(page);
    assert.deepEqual(Object.keys(kept), [`salescourse ${server.url} ${list.offline.version}`], "one cache, this version's");
    assert.deepEqual(Object.values(kept)[0], siteAddresses(site, server.url), "every file of the site is kept");

    await typeKeys(page, demoKeys(0, lessons));
    await cutNetwork(page, server);
    await page.reload();
    await waitForCourse(page);
    await assertSameScreen(page, resumed, "offline, after the reload");
    assert.notEqual(await page.$eval("#status", (line) => line.getAttribute("role")), "alert");
    // And plays on: the next lesson's first key is taken.
    const before = await page.evaluate(() => window.salescourse.snapshot());
    await typeKeys(page, " ");
    assert.notDeepEqual(await page.evaluate(() => window.salescourse.snapshot()), before, "the course goes on");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});

test("a site written anew replaces the kept files at the next visit", async () => {
  const site = path.join(work, "site-versions");
  const first = writeSite(demoCourse, site);
  // The second version of the course: a new title in its course.toml.
  const course = path.join(work, "course-second");
  cpSync(demoCourse, course, { recursive: true });
  const toml = path.join(course, "course.toml");
  writeFileSync(toml, 'title = "Second edition"\n' + readFileSync(toml, "utf8"));

  const server = await serve(site);
  const context = await browser.createBrowserContext();
  try {
    const { page, errors } = await openSite(context, server.url);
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
  const zip = path.join(work, "course.zip");
  salescourse("package", demoCourse, "-o", zip, "--player", playerDir);
  const unpacked = path.join(work, "package");
  execFileSync("unzip", ["-q", zip, "-d", unpacked]);
  assert.ok(readdirSync(unpacked).includes("index.html"));
  assert.ok(!readdirSync(unpacked).includes("service-worker.js"), "no service worker");
  assert.ok(!readdirSync(path.join(unpacked, "course")).includes("app.webmanifest"), "no app manifest");
  const list = JSON.parse(readFileSync(path.join(unpacked, "course", "files.json"), "utf8"));
  assert.equal(list.offline, undefined, "no version to keep");

  // Opened outside an LMS, it plays on its own, and the page registers no worker.
  const server = await serve(unpacked);
  const context = await browser.createBrowserContext();
  try {
    const { page, errors } = await openSite(context, server.url);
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
