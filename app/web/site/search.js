// Finding an element as one types: texts, component names, pad names and the
// text of the listing's lines. The results are a listbox walked with the
// arrow keys from the search box (aria-activedescendant); Enter or a click on
// a result hands it to the viewer, which centres and selects it.

import { element } from "./dom.js";

const { kinds } = globalThis.padloomIndex;
const shownResults = 50;
// How long one task of the search may run before it lets the page go on.
const sliceMilliseconds = 8;
let nextId = 0;

export class Search {
  #board = null;
  #entries = null;
  #results = [];
  #active = -1;
  #choose;
  #input;
  #list;
  #told;
  #prefix;
  #typed = 0;

  // choose(selection): the viewer's, for { id } or { component }.
  constructor(name, choose) {
    this.#choose = choose;
    this.#prefix = `search-${++nextId}`;
    this.element = element("div", "search");
    this.element.setAttribute("role", "search");
    const label = element("label", null, "Find");
    this.#input = element("input");
    this.#input.type = "search";
    this.#input.id = `${this.#prefix}-input`;
    label.htmlFor = this.#input.id;
    this.#input.setAttribute("role", "combobox");
    this.#input.setAttribute("aria-autocomplete", "list");
    this.#input.setAttribute("aria-expanded", "false");
    this.#input.setAttribute("aria-controls", `${this.#prefix}-results`);
    this.#input.setAttribute("aria-describedby", `${this.#prefix}-told`);
    this.#input.placeholder = "text, part, pad or listing line";
    this.#list = element("ul", "search-results");
    this.#list.id = `${this.#prefix}-results`;
    this.#list.setAttribute("role", "listbox");
    this.#list.setAttribute("aria-label", `Found in ${name}`);
    this.#list.hidden = true;
    this.#told = element("p", "hint search-told");
    this.#told.id = `${this.#prefix}-told`;
    this.element.append(label, this.#input, this.#told, this.#list);
    this.#input.addEventListener("input", () => this.#find());
    this.#input.addEventListener("focus", () => this.#board?.lines?.text());
    this.#input.addEventListener("keydown", (event) => this.#key(event));
  }

  setBoard(board) {
    this.#board = board;
    this.#entries = null;
    if (board && this.#input.value) this.#find();
  }

  // What can be found by name: [lower-case text, label, selection].
  #entriesOf(board) {
    if (this.#entries) return this.#entries;
    const entries = [];
    board.components.forEach((c, component) => entries.push([c.designator.toLowerCase(), `component ${c.designator}`, { component }]));
    let id = 0;
    for (const layer of board.layers) {
      const n = layer.numbers;
      let textAt = 0;
      for (let i = 0, index = 0; i < n.length; index++, id++) {
        const kind = n[i];
        if (kind === kinds.Label) {
          const text = layer.texts.slice(textAt, textAt + n[i + 5]);
          textAt += n[i + 5];
          entries.push([text.toLowerCase(), `text “${text}” on layer ${layer.name}`, { id }]);
        } else if (kind === kinds.Shape) {
          const name = layer.names.slice(index === 0 ? 0 : layer.nameEnds[index - 1], layer.nameEnds[index]);
          entries.push([name.toLowerCase(), `pad ${name}`, { id }]);
        }
        i += kind === kinds.Line || kind === kinds.Label ? 6 : 7;
      }
    }
    return (this.#entries = entries);
  }

  async #find() {
    const typed = ++this.#typed;
    const board = this.#board;
    const wanted = this.#input.value.toLowerCase();
    if (!board || wanted === "") {
      this.#show([], wanted === "" ? "" : "The drawing is still being read.");
      return;
    }
    const results = [];
    for (const [text, label, selection] of this.#entriesOf(board)) {
      if (text.includes(wanted)) {
        results.push({ label, selection });
        if (results.length === shownResults) break;
      }
    }
    if (results.length < shownResults && board.lines && board.recordLines) {
      const listing = await board.lines.text();
      if (typed !== this.#typed) return;
      if (!(await this.#findLines(board, listing, wanted, results, typed))) return;
    }
    this.#show(results, results.length === 0 ? "Nothing found." : `${results.length}${results.length === shownResults ? " or more" : ""} found; arrows choose, Enter shows.`);
  }

  // Listing lines holding the text that made an element, as "line N: text",
  // in slices: false when a later key made the search stale meanwhile.
  async #findLines(board, listing, wanted, results, typed) {
    const lower = this.#lowerListing(listing);
    let sliceStart = performance.now();
    let at = lower.indexOf(wanted);
    let lastLine = 0;
    let lineAt = 0;
    let line = 1;
    for (let step = 0; at >= 0 && results.length < shownResults; step++) {
      if ((step & 255) === 255 && performance.now() - sliceStart > sliceMilliseconds) {
        await new Promise((resolve) => setTimeout(resolve, 0));
        if (typed !== this.#typed) return false;
        sliceStart = performance.now();
      }
      // Lines counted from the last match on.
      for (let i = lower.indexOf("\n", lineAt); i >= 0 && i < at; i = lower.indexOf("\n", i + 1)) {
        line++;
        lineAt = i + 1;
      }
      const end = lower.indexOf("\n", at);
      if (line !== lastLine) {
        lastLine = line;
        const record = board.firstRecordOf(line);
        if (record >= 0) {
          const id = board.elementOfRecord(record);
          const component = board.componentOfRecord(record);
          const selection = id >= 0 ? { id } : component >= 0 ? { component } : null;
          if (selection) {
            const text = listing.slice(lineAt, end < 0 ? listing.length : end).replace(/\r$/, "");
            results.push({ label: `line ${line}: ${text}`, selection });
          }
        }
      }
      at = lower.indexOf(wanted, end < 0 ? lower.length : end + 1);
    }
    return true;
  }

  #lowered = null;
  #lowerListing(listing) {
    if (!this.#lowered || this.#lowered.from !== listing) this.#lowered = { from: listing, text: listing.toLowerCase() };
    return this.#lowered.text;
  }

  #show(results, told) {
    this.#results = results;
    this.#active = -1;
    this.#told.textContent = told;
    this.#input.removeAttribute("aria-activedescendant");
    const items = results.map(({ label }, i) => {
      const item = element("li", null, label);
      item.id = `${this.#prefix}-result-${i}`;
      item.setAttribute("role", "option");
      item.setAttribute("aria-selected", "false");
      item.addEventListener("pointerdown", (event) => event.preventDefault());
      item.addEventListener("click", () => this.#take(i));
      return item;
    });
    this.#list.replaceChildren(...items);
    this.#list.hidden = items.length === 0;
    this.#input.setAttribute("aria-expanded", String(items.length > 0));
  }

  #activate(i) {
    const items = this.#list.children;
    if (this.#active >= 0 && items[this.#active]) items[this.#active].setAttribute("aria-selected", "false");
    this.#active = i;
    items[i].setAttribute("aria-selected", "true");
    items[i].scrollIntoView({ block: "nearest" });
    this.#input.setAttribute("aria-activedescendant", items[i].id);
  }

  #key(event) {
    const count = this.#results.length;
    if (event.key === "ArrowDown" && count > 0) {
      this.#activate((this.#active + 1) % count);
    } else if (event.key === "ArrowUp" && count > 0) {
      this.#activate((this.#active - 1 + count) % count);
    } else if (event.key === "Enter" && count > 0) {
      this.#take(Math.max(0, this.#active));
    } else if (event.key === "Escape" && count > 0) {
      this.#show([], "");
    } else {
      return;
    }
    event.preventDefault();
  }

  #take(i) {
    const result = this.#results[i];
    if (result) this.#choose(result.selection);
  }
}
