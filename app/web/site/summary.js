// The summary of one conversion as a table, and the lines it passed over.

const rows = [
  ["lines", "Lines read"],
  ["rectangles", "Rectangles"],
  ["lineRecords", "Tracks"],
  ["arcs", "Arcs"],
  ["texts", "Texts"],
  ["pads", "Pads"],
  ["packages", "Packages"],
  ["components", "Components"],
  ["offMap", "Primitives on unmapped layers"],
  ["passedOver", "Lines passed over"],
];

function cell(tag, text) {
  const element = document.createElement(tag);
  element.textContent = text;
  return element;
}

export function summaryTable(summary, sourceName) {
  const count = new Intl.NumberFormat();
  const fragment = document.createDocumentFragment();
  const table = document.createElement("table");
  table.className = "summary";
  table.append(cell("caption", `Summary of ${sourceName}`));
  const body = table.createTBody();
  for (const [key, label] of rows) {
    const row = body.insertRow();
    row.dataset.key = key;
    const head = cell("th", label);
    head.scope = "row";
    row.append(head, cell("td", count.format(summary[key] ?? 0)));
  }
  fragment.append(table);

  const listed = summary.passedOverLines ?? [];
  if (listed.length > 0) {
    const passed = document.createElement("table");
    passed.className = "passed-over";
    passed.append(cell("caption", "Lines passed over"));
    const headRow = passed.createTHead().insertRow();
    for (const title of ["Line", "Text"]) {
      const head = cell("th", title);
      head.scope = "col";
      headRow.append(head);
    }
    const rowsBody = passed.createTBody();
    for (const { line, text } of listed) {
      const row = rowsBody.insertRow();
      const number = cell("td", String(line));
      const code = document.createElement("td");
      code.append(cell("code", text));
      row.append(number, code);
    }
    fragment.append(passed);
    const more = (summary.passedOver ?? 0) - listed.length;
    if (more > 0) {
      fragment.append(cell("p", `and ${count.format(more)} more`));
    }
  }
  return fragment;
}
