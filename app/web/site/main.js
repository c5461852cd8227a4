// The page: takes listings from the file input or a drop, converts them one
// after the other in the worker, and shows each one's file, preview and summary,
// or its failure.

import { Cancelled, Converter } from "./converter.js";
import { localeDecimalMark, storeDecimalMark, storedDecimalMark } from "./decimalmark.js";
import { Preview } from "./preview.js";
import { summaryTable } from "./summary.js";

const input = document.getElementById("listings");
const dropzone = document.getElementById("dropzone");
const markChoices = [...document.querySelectorAll('input[name="decimal-mark"]')];
const markHint = document.getElementById("decimal-mark-hint");
const status = document.getElementById("status");
const list = document.getElementById("results");
const clearButton = document.getElementById("clear");
const template = document.getElementById("result-template");

const converter = new Converter();
const queue = [];
const finished = new Set();
let running = null;

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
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
  for (const file of files) {
    const item = { file, node: template.content.firstElementChild.cloneNode(true), urls: [], preview: null };
    item.node.querySelector(".result-name").textContent = file.name;
    const progress = item.node.querySelector("progress");
    progress.setAttribute("aria-label", `Progress of ${file.name}`);
    item.node.querySelector(".progress-text").textContent = "Waiting";
    const cancel = item.node.querySelector(".cancel");
    cancel.setAttribute("aria-label", `Cancel ${file.name}`);
    cancel.addEventListener("click", () => cancelItem(item));
    list.append(item.node);
    queue.push(item);
  }
  if (files.length > 0) next();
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
  }
}

function finish(item, outcome) {
  item.node.dataset.outcome = outcome;
  item.node.querySelector(".result-progress").hidden = true;
  finished.add(item);
  clearButton.disabled = false;
}

async function next() {
  if (running || queue.length === 0) return;
  const item = queue.shift();
  running = item;
  const { file, node } = item;
  const progress = node.querySelector("progress");
  const progressText = node.querySelector(".progress-text");
  node.dataset.outcome = "running";
  progressText.textContent = "Starting";
  status.textContent = `Converting ${file.name}.`;
  try {
    const result = await converter.convert(file, currentMark(), (read, size) => {
      progress.max = size > 0 ? size : 1;
      progress.value = Math.min(read, progress.max);
      progressText.textContent = `${byteCount(read)} of ${byteCount(size)}`;
    });
    if (result.ok) showSuccess(item, result);
    else showFailure(item, result);
  } catch (error) {
    if (error instanceof Cancelled) {
      finish(item, "cancelled");
      node.querySelector(".result-body").append(element("p", "note", "Cancelled."));
      status.textContent = `${file.name}: cancelled.`;
    } else {
      showFailure(item, { message: `${file.name}: ${error.message}`, line: 0, lineText: "" });
    }
  } finally {
    running = null;
  }
  next();
}

function showSuccess(item, result) {
  const body = item.node.querySelector(".result-body");
  finish(item, "converted");
  const url = URL.createObjectURL(result.output);
  item.urls.push(url);
  const download = element("a", "download", `Download ${result.name}`);
  download.href = url;
  download.download = result.name;
  const done = element("p", "done");
  done.append(element("span", null, "Converted. "), download);
  body.append(done);

  // Side by side on a wide screen, one above the other on a narrow one.
  const detail = element("div", "result-detail");
  if (result.svg) {
    item.preview = new Preview(result.svg, result.name);
    detail.append(item.preview.element);
  } else {
    detail.append(element("p", "note", "This board is too large to preview here; the file is complete."));
  }
  const figures = element("div", "figures");
  figures.append(summaryTable(result.summary, item.file.name));
  detail.append(figures);
  body.append(detail);
  status.textContent = `${item.file.name} converted: ${result.name} is ready to download.`;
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
}

clearButton.addEventListener("click", () => {
  for (const item of finished) {
    for (const url of item.urls) URL.revokeObjectURL(url);
    if (item.preview) item.preview.dispose();
    item.node.remove();
  }
  finished.clear();
  clearButton.disabled = true;
  status.textContent = "Finished listings cleared.";
  input.focus();
});

// --- offline

if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("sw.js").catch(() => {
    // Without it the page still works, only not offline.
  });
}
