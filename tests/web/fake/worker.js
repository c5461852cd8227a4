// A stand-in worker for working on the page without the wasm build: it keeps
// the message protocol, not the conversion. Its output is the listing's own
// bytes and its drawing two fixed layers. Never part of the site.
self.onmessage = async (event) => {
  const { file } = event.data;
  const text = await file.text();
  const lines = text.split(/\r?\n/);
  self.postMessage({ type: "progress", read: Math.floor(file.size / 2), size: file.size });
  await new Promise((resolve) => setTimeout(resolve, file.name.startsWith("slow") ? 60000 : 50));
  const summary = { lines: lines.length, rectangles: 0, lineRecords: 1, arcs: 0, texts: 0, pads: 1,
                    packages: 0, components: 0, offMap: 0, passedOver: 0, passedOverLines: [] };
  if (!(lines[1] || "").includes("BEGIN")) {
    self.postMessage({ type: "done", ok: false, status: 2, message: `${file.name}:2: Unkown format of file`,
                       line: 2, lineText: lines[1] || "", summary });
    return;
  }
  const svg = '<svg xmlns="http://www.w3.org/2000/svg" width="20mm" height="10mm" viewBox="0 0 200 100">' +
    '<rect x="0" y="0" width="200" height="100" fill="#102018"/>' +
    '<g class="layer" data-layer="1"><line x1="10" y1="10" x2="190" y2="90" stroke="#d23c3c" stroke-width="5"/></g>' +
    '<g class="layer" data-layer="34"><circle cx="100" cy="50" r="20" fill="#c8a050"/></g></svg>';
  self.postMessage({ type: "done", ok: true, name: file.name.replace(/\.[^.]*$/, "") + ".pcb",
                     output: new Blob([text], { type: "application/octet-stream" }), svg, summary });
};
