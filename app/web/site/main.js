// The page: takes listings from the file input or a drop, converts them one
// after the other in a worker, and shows each one's file and summary, or its
// failure, as soon as it is converted; the preview follows from a second
// worker. Two or more files can be had as one zip, and a batch's report as
// one JSON document.

import { Cancelled, Converter, Drawer } from "./converter.js";
import { localeDecimalMark, storeDecimalMark, storedDecimalMark } from "./decimalmark.js";
import { element } from "./dom.js";
import { Preview } from "./preview.js";
import { summaryTable } from "./summary.js";
import { Viewer } from "./viewer.js";
import { zipBlob } from "./zip.js";

const input = document.getElementById("listings");
const dropzone = document.getElementById("dropzone");
const markChoices = [...document.querySelectorAll('input[name="decimal-mark"]')];
const markHint = document.getElementById("decimal-mark-hint");
const status = document.getElementById("status");
const list = document.getElementById("results");
const clearButton = document.getElementById("clear");
const template = document.getElementById("result-template");
const downloadAll = document.getElementById("download-all");
const batchSummary = document.getElementById("batch");
const downloadReport = document.getElementById("download-report");

// Opened from the disk (file://), the page cannot run its workers, as its
// sentence at the top says (served.js shows it): nothing is started then.
const served = window.location.protocol !== "file:";
const notServedText = "Not converted: this page must be served by a web server, as said at the top.";

// This page's version, as the site's build wrote it. Its workers ask for
// their files by it (worker.js?build=..., and the worker's name for the files
// it loads itself), so that the service worker answers with this version's
// files even once a newer version has taken over.
const build = document.querySelector('meta[name="padloom-build"]').content;
const startWorker = () => new Worker(`worker.js?build=${encodeURIComponent(build)}`, { name: build });

const converter = new Converter(startWorker);
const drawer = new Drawer(startWorker);
const queue = [];
const finished = new Set();
let running = null;
// The listings chosen since the queue was last empty, for the batch's summary.
let batch = [];
let zipUrl = null;
let reportUrl = null;

// A large board's layers are painted at this many pixels on their longer side.
const rasterSide = 2048;

// The cores compile while the person chooses a listing.
if (served) {
  converter.prepare();
  drawer.prepare();
}

// A file name kept whole where it fits on a line, else broken after its
// separators rather than at a hyphen alone (the style sheet's .file-name).
function fileName(name) {
  const node = element("span", "file-name");
  for (const part of name.split(/(?<=[._-])/)) {
    if (node.firstChild) node.append(document.createElement("wbr"));
    node.append(part);
  }
  return node;
}

function byteCount(bytes) {
  const units = ["bytes", "kB", "MB", "GB"];
  let value = bytes;
  let unit = 0;
  while (value >= 1000 && unit < units.length - 1) {
    value /= 1000;
    unit += 1;
  }
  const digits = unit === 0 ? 0 : 1;
  return `${new Intl.NumberFormat(undefined, { maximumFractionDigits: digits }).format(value)} ${units[unit]}`;
}

// --- the decimal mark

function currentMark() {
  const checked = markChoices.find((choice) => choice.checked);
  return checked ? checked.value : ".";
}

function showMark(mark, chosen) {
  for (const choice of markChoices) choice.checked = choice.value === mark;
  markHint.textContent = chosen
    ? "Your choice, kept for your next visit."
    : "Your browser's regional setting. A choice you make is kept for your next visit.";
}

// Reaching localStorage itself throws where a browser blocks site storage.
function siteStorage() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

const stored = storedDecimalMark(siteStorage());
showMark(stored ?? localeDecimalMark(), stored !== null);
for (const choice of markChoices) {
  choice.addEventListener("change", () => {
    if (!choice.checked) return;
    storeDecimalMark(siteStorage(), choice.value);
    showMark(choice.value, true);
  });
}

// --- choosing listings

function enqueue(files) {
  if (!served) {
    status.textContent = notServedText;
    return;
  }
  if (!running && queue.length === 0) {
    batch = [];
    offerReport();
  }
  for (const file of files) {
    const item = { file, node: template.content.firstElementChild.cloneNode(true), urls: [], preview: null };
    item.node.querySelector(".result-name").append(fileName(file.name));
    const progress = item.node.querySelector("progress");
    progress.setAttribute("aria-label", `Progress of ${file.name}`);
    item.node.querySelector(".progress-text").textContent = "Waiting";
    const cancel = item.node.querySelector(".cancel");
    cancel.setAttribute("aria-label", `Cancel ${file.name}`);
    cancel.addEventListener("click", () => cancelItem(item));
    list.append(item.node);
    queue.push(item);
    batch.push(item);
  }
  if (files.length > 0) next();
}

// --- where the person's eyes and focus go

// The element the page last gave focus to, so that it moves on from there
// but never takes focus from where the person has put it.
let placedFocus = null;

function focusFollows(item) {
  const active = document.activeElement;
  return (
    !active ||
    active === document.body ||
    active === placedFocus ||
    active === input ||
    dropzone.contains(active) ||
    item.node.contains(active)
  );
}

// A finished listing is scrolled to the top of the screen, its drawing below
// it, and focus goes to its file (or its heading when there is none): the
// Cancel button that may have had focus is gone.
function bringIntoView(item) {
  if (!focusFollows(item)) return;
  const target = item.node.querySelector("a.download") ?? item.node.querySelector(".result-name");
  target.focus({ preventScroll: true });
  placedFocus = target;
  item.node.scrollIntoView({ block: "start" });
}

// The drawing comes after the file: until it does, the page may be too short
// to bring the listing to the top. Once it is in, the listing is scrolled to
// again while focus is still where the page put it.
function keepInView(item) {
  if (placedFocus && item.node.contains(placedFocus) && document.activeElement === placedFocus) {
    item.node.scrollIntoView({ block: "start" });
  }
}

input.addEventListener("change", () => {
  enqueue([...input.files]);
  // Cleared so that choosing the same file again converts it again.
  input.value = "";
});

for (const type of ["dragenter", "dragover"]) {
  dropzone.addEventListener(type, (event) => {
    if (![...event.dataTransfer.types].includes("Files")) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
    dropzone.classList.add("dragging");
  });
}
dropzone.addEventListener("dragleave", (event) => {
  if (!dropzone.contains(event.relatedTarget)) dropzone.classList.remove("dragging");
});
dropzone.addEventListener("drop", (event) => {
  event.preventDefault();
  dropzone.classList.remove("dragging");
  enqueue([...event.dataTransfer.files]);
});
// A file dropped beside the zone would otherwise be opened by the browser.
for (const type of ["dragover", "drop"]) {
  window.addEventListener(type, (event) => event.preventDefault());
}

// --- the running listing's progress, where the eye is

// While a listing converts its progress stays on screen: where its own row
// is out of sight (below a long page, or a phone's screen), a bar at the foot
// of the window shows it. Placed at each progress report and scroll.
const nowBar = document.getElementById("now");
const nowName = nowBar.querySelector(".now-name");
const nowProgress = nowBar.querySelector("progress");
const nowText = nowBar.querySelector(".progress-text");

function placeProgress() {
  if (!running) {
    nowBar.hidden = true;
    return;
  }
  const row = running.node.querySelector(".result-progress").getBoundingClientRect();
  const covered = nowBar.hidden ? 0 : nowBar.getBoundingClientRect().height;
  nowBar.hidden = row.height > 0 && row.top >= 0 && row.bottom <= window.innerHeight - covered;
}

function showProgress(item) {
  const progress = item.node.querySelector("progress");
  nowName.textContent = `Converting ${item.file.name}`;
  nowProgress.max = progress.max;
  nowProgress.value = progress.value;
  nowText.textContent = item.node.querySelector(".progress-text").textContent;
  placeProgress();
}

for (const type of ["scroll", "resize"]) window.addEventListener(type, placeProgress, { passive: true });

// --- converting, one at a time

function cancelItem(item) {
  if (item === running) {
    converter.cancel();
    return;
  }
  const index = queue.indexOf(item);
  if (index >= 0) {
    queue.splice(index, 1);
    finish(item, "cancelled");
    item.node.querySelector(".result-body").append(element("p", "note", "Cancelled before it started."));
    bringIntoView(item);
  }
}

function finish(item, outcome) {
  item.node.dataset.outcome = outcome;
  item.node.querySelector(".result-progress").hidden = true;
  finished.add(item);
  clearButton.disabled = false;
}

async function next() {
  if (running) return;
  if (queue.length === 0) {
    tellBatch();
    return;
  }
  const item = queue.shift();
  running = item;
  const { file, node } = item;
  if (await isPcbAscii(file)) {
    running = null;
    showOpened(item);
    next();
    return;
  }
  const progress = node.querySelector("progress");
  const progressText = node.querySelector(".progress-text");
  node.dataset.outcome = "running";
  progressText.textContent = "Starting";
  status.textContent = `Converting ${file.name}.`;
  showProgress(item);
  try {
    const result = await converter.convert(file, currentMark(), (read, size) => {
      progress.max = size > 0 ? size : 1;
      progress.value = Math.min(read, progress.max);
      progressText.textContent = `${byteCount(read)} of ${byteCount(size)}`;
      showProgress(item);
    });
    item.report = result.report ?? null;
    if (result.ok) showSuccess(item, result);
    else showFailure(item, result);
  } catch (error) {
    if (error instanceof Cancelled) {
      finish(item, "cancelled");
      node.querySelector(".result-body").append(element("p", "note", "Cancelled."));
      status.textContent = `${file.name}: cancelled.`;
      bringIntoView(item);
    } else {
      showFailure(item, { message: `${file.name}: ${error.message}`, line: 0, lineText: "" });
    }
  } finally {
    running = null;
    placeProgress();
  }
  next();
}

// The file is offered at once; its drawing takes the placeholder's place when
// the drawing worker answers.
function showSuccess(item, result) {
  const body = item.node.querySelector(".result-body");
  finish(item, "converted");
  item.output = { name: result.name, blob: result.output, crc: result.crc };
  const url = URL.createObjectURL(result.output);
  item.urls.push(url);
  const download = element("a", "download", "Download ");
  download.append(fileName(result.name));
  download.href = url;
  download.download = result.name;
  const done = element("p", "done");
  done.append(element("span", null, "Converted. "), download);
  body.append(done);

  // Side by side on a wide screen, one above the other on a narrow one.
  const detail = element("div", "result-detail");
  const placeholder = element("p", "note drawing-pending", "Drawing the preview…");
  detail.append(placeholder);
  const figures = element("div", "figures");
  figures.append(summaryTable(result.summary, item.file.name));
  detail.append(figures);
  body.append(detail);
  status.textContent = `${item.file.name} converted: ${result.name} is ready to download.`;
  offerAll();
  bringIntoView(item);

  drawer.draw(result.output, rasterSide).then((drawing) => {
    if (!item.node.isConnected) {
      return;
    }
    if (drawing.kind === "none") {
      placeholder.textContent = drawing.reason;
      placeholder.classList.remove("drawing-pending");
      placeholder.classList.add("no-drawing");
      return;
    }
    item.preview = new Preview(drawing, result.name, startWorker);
    item.viewer = new Viewer(item.preview, drawer, {
      output: result.output, name: result.name, listing: item.file,
      recordLines: result.recordLines, lineStarts: result.lineStarts, lineStep: result.lineStep,
    });
    placeholder.replaceWith(item.preview.element);
    keepInView(item);
  });
}

// A PCB ASCII file chosen as it is: shown in a viewer, with no conversion.
const pcbHeader = "PCB FILE 6 VERSION 1.10";

async function isPcbAscii(file) {
  try {
    const start = new Uint8Array(await file.slice(0, pcbHeader.length + 2).arrayBuffer());
    const text = String.fromCharCode(...start);
    return text === pcbHeader || text.startsWith(`${pcbHeader}\n`) || text.startsWith(`${pcbHeader}\r\n`);
  } catch (error) {
    return false;
  }
}

function showOpened(item) {
  const body = item.node.querySelector(".result-body");
  finish(item, "opened");
  const { file } = item;
  body.append(element("p", "done", "Opened as a PCB ASCII file: nothing to convert."));
  const placeholder = element("p", "note drawing-pending", "Drawing the preview…");
  body.append(placeholder);
  status.textContent = `${file.name} opened in a viewer.`;
  bringIntoView(item);
  drawer.draw(file, rasterSide).then((drawing) => {
    if (!item.node.isConnected) return;
    if (drawing.kind === "none") {
      // A damaged file opened as it is: padloom-render's own words, with the file's name.
      placeholder.textContent = drawing.fault ? `The drawing could not be made: ${file.name}:${drawing.fault}.` : drawing.reason;
      placeholder.classList.remove("drawing-pending");
      placeholder.classList.add("no-drawing");
      return;
    }
    item.preview = new Preview(drawing, file.name, startWorker);
    item.viewer = new Viewer(item.preview, drawer, { output: file, name: file.name, listing: null });
    placeholder.replaceWith(item.preview.element);
    keepInView(item);
  });
}

function showFailure(item, result) {
  const body = item.node.querySelector(".result-body");
  finish(item, "failed");
  const alert = element("div", "failure");
  alert.setAttribute("role", "alert");
  alert.append(element("p", "message", result.message));
  if (result.line > 0) {
    const quoted = element("p", "line");
    quoted.append(element("span", null, `Line ${result.line}: `), element("code", null, result.lineText ?? ""));
    alert.append(quoted);
  }
  body.append(alert);
  status.textContent = `${item.file.name} was not converted.`;
  bringIntoView(item);
}

// --- the batch: how it went, and every file in one zip

function converted() {
  return [...list.querySelectorAll("li.result")]
    .map((node) => [...finished].find((item) => item.node === node))
    .filter((item) => item && item.output);
}

// The zip is made again when the files change; the last one made stays
// offered until the next is ready, and only the newest is ever offered.
let zipRound = 0;
async function offerAll() {
  const round = ++zipRound;
  const files = converted();
  const withdraw = () => {
    if (zipUrl) URL.revokeObjectURL(zipUrl);
    zipUrl = null;
    downloadAll.removeAttribute("href");
    downloadAll.closest("p").hidden = true;
  };
  if (files.length < 2) {
    withdraw();
    return;
  }
  downloadAll.setAttribute("aria-busy", "true");
  try {
    const zip = await zipBlob(files.map((item) => item.output));
    if (round !== zipRound) return;
    if (zipUrl) URL.revokeObjectURL(zipUrl);
    zipUrl = URL.createObjectURL(zip);
    downloadAll.href = zipUrl;
    downloadAll.textContent = `Download all ${files.length} files as one zip`;
    downloadAll.closest("p").hidden = false;
  } catch (error) {
    if (round !== zipRound) return;
    withdraw();
    batchSummary.hidden = false;
    batchSummary.textContent = error.message;
  } finally {
    if (round === zipRound) downloadAll.removeAttribute("aria-busy");
  }
}

function tellBatch() {
  if (batch.length < 2) return;
  const count = (outcome) => batch.filter((item) => item.node.dataset.outcome === outcome);
  const names = (items) => items.map((item) => item.file.name).join(", ");
  const failed = count("failed");
  const cancelled = count("cancelled");
  // PCB ASCII files are opened, not converted: only listings are counted.
  const opened = count("opened");
  const listings = batch.length - opened.length;
  const texts = [];
  if (listings > 0) texts.push(`${count("converted").length} of ${listings} ${listings === 1 ? "listing" : "listings"} converted.`);
  if (opened.length > 0) texts.push(`Opened as PCB ASCII files: ${names(opened)}.`);
  let text = texts.join(" ");
  if (failed.length > 0) text += ` Not converted: ${names(failed)}.`;
  if (cancelled.length > 0) text += ` Cancelled: ${names(cancelled)}.`;
  batchSummary.textContent = text;
  batchSummary.hidden = false;
  status.textContent = text;
  offerReport();
}

// The batch's report, as padloom-convert --report writes one for a batch:
// each listing's entry as the core made it, in the order chosen. A listing
// cancelled, or lost with its worker, has none.
function offerReport() {
  if (reportUrl) URL.revokeObjectURL(reportUrl);
  reportUrl = null;
  const reports = batch.map((item) => item.report).filter(Boolean);
  downloadReport.closest("p").hidden = reports.length < 2;
  if (reports.length < 2) {
    downloadReport.removeAttribute("href");
    return;
  }
  const entries = reports.flatMap((report) => report.entries);
  const callStatus = entries.every((entry) => entry.status === 0) ? 0 : 1;
  const report = { ...reports[0], status: callStatus, entries };
  reportUrl = URL.createObjectURL(new Blob([`${JSON.stringify(report, null, 1)}\n`], { type: "application/json" }));
  downloadReport.href = reportUrl;
}

// A cleared listing is let go whole: its URLs revoked, and no reference left
// to its entry, its File or its output (the batch and the focus kept one).
clearButton.addEventListener("click", () => {
  for (const item of finished) {
    for (const url of item.urls) URL.revokeObjectURL(url);
    item.urls = [];
    if (item.viewer) item.viewer.dispose();
    item.viewer = null;
    if (item.preview) item.preview.dispose();
    item.preview = null;
    if (placedFocus && item.node.contains(placedFocus)) placedFocus = null;
    item.node.remove();
  }
  batch = batch.filter((item) => !finished.has(item));
  finished.clear();
  offerAll();
  offerReport();
  batchSummary.hidden = true;
  clearButton.disabled = true;
  status.textContent = "Finished listings cleared.";
  input.focus();
});

// --- offline

// The service worker serves this page's version until the page lets a new
// one, kept whole, take over: the page says so and reloads when asked. Other
// tabs of this version go on with it, their files kept for them, until each
// is reloaded; the service worker asks the open pages which versions they
// run before it lets a version's files go.
const updateNotice = document.getElementById("update");

function offerUpdate(registration) {
  updateNotice.hidden = false;
  updateNotice.querySelector("button").onclick = () => {
    // Listening first: another tab may let the new version take over at any
    // moment, and then there is nothing left to ask, only to reload.
    navigator.serviceWorker.addEventListener("controllerchange", () => window.location.reload());
    if (registration.waiting) registration.waiting.postMessage("take-over");
    else window.location.reload();
  };
}

async function keepOffline() {
  navigator.serviceWorker.addEventListener("message", (event) => {
    if (event.data === "which-build" && event.ports[0]) event.ports[0].postMessage(build);
  });
  navigator.serviceWorker.startMessages();
  const registration = await navigator.serviceWorker.register("sw.js");
  // A page that starts may end the last page of an older version.
  registration.active?.postMessage("tidy");
  // A first visit has no version yet to replace.
  const ready = (worker) => worker.state === "installed" && navigator.serviceWorker.controller;
  const watch = (worker) => {
    if (!worker) return;
    if (ready(worker)) offerUpdate(registration);
    else worker.addEventListener("statechange", () => ready(worker) && offerUpdate(registration));
  };
  watch(registration.waiting);
  watch(registration.installing);
  registration.addEventListener("updatefound", () => watch(registration.installing));
}

if (served && "serviceWorker" in navigator) {
  keepOffline().catch(() => {
    // Without it the page still works, only not offline.
  });
}
