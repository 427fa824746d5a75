// SPDX-License-Identifier: MIT
// The side panel of the page: the design's figures and warnings, and its cross-section.
// Loaded before page.js.
"use strict";

// The figures of the current design and the cross-section of its winding, to scale: the
// two halves of the winding either side of the coil's axis, each a rectangle of the axial
// length by the radial depth, filled with turns on a square grid of the wire's pitch.
class Figures {
  constructor(document) {
    this.panel = document.getElementById("figures");
    this.note = document.getElementById("figures-note");
    this.table = document.getElementById("figure-table");
    this.warnings = document.getElementById("warnings");
    this.svg = document.getElementById("section");
    this.sectionNote = document.getElementById("section-note");
    this.document = document;
  }

  clear() {
    this.panel.classList.remove("stale");
    this.note.hidden = false;
    this.table.replaceChildren();
    this.warnings.replaceChildren();
    this.svg.replaceChildren();
    this.sectionNote.textContent = "";
  }

  markStale() {
    this.panel.classList.add("stale");
  }

  show(design) {
    this.panel.classList.remove("stale");
    this.note.hidden = true;
    this.table.replaceChildren(...design.figures.map((figure) => this.row(figure)));
    this.warnings.replaceChildren(...(design.warnings || []).map((text) => {
      const item = this.document.createElement("li");
      item.textContent = text;
      return item;
    }));
    this.drawSection(design.section);
  }

  row({ label, value, unit }) {
    const tr = this.document.createElement("tr");
    const th = this.document.createElement("th");
    th.textContent = label;
    const td = this.document.createElement("td");
    td.textContent = value;
    const unitCell = this.document.createElement("td");
    unitCell.className = "unit";
    unitCell.textContent = unit || "";
    tr.append(th, td, unitCell);
    return tr;
  }

  drawSection(s) {
    const shown = Object.values(s).every((value) => Number.isFinite(value) && value > 0);
    if (!shown) {
      this.svg.replaceChildren();
      this.sectionNote.textContent = "No picture: the winding's figures are not finite.";
      return;
    }
    const element = (name, attributes) => {
      const node = this.document.createElementNS("http://www.w3.org/2000/svg", name);
      for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
      return node;
    };
    const inner = s.inside_mm / 2, outer = s.outside_mm / 2, length = s.length_mm;
    const depth = outer - inner;
    const margin = 0.08 * Math.max(length, 2 * outer);
    const width = length + 2 * margin, height = 2 * outer + 2 * margin;
    this.svg.setAttribute("viewBox", `${-margin} ${-outer - margin} ${width} ${height}`);
    // One pitch of the grid on the screen, in pixels: below two, turns are not drawn. The
    // picture keeps its proportions inside the box (preserveAspectRatio's default).
    const pixelsPerMillimetre = Math.min((this.svg.clientWidth || 300) / width,
                                         (this.svg.clientHeight || 200) / height);
    const drawTurns = s.pitch_mm * pixelsPerMillimetre >= 2;
    const defs = element("defs", {});
    const parts = [
      defs,
      element("rect", { class: "former", x: 0, y: -inner, width: length, height: 2 * inner }),
      element("line", { class: "axis", x1: -margin, y1: 0, x2: length + margin, y2: 0 }),
    ];
    // Each half from the former outwards: the grid starts at the former and the axial
    // start of the winding, so a part layer or part turn lies at the outside and the end.
    for (const [name, y, gridStart] of [["upper", -outer, -inner], ["lower", inner, inner]]) {
      const block = { x: 0, y, width: length, height: depth };
      if (drawTurns) {
        const pitch = s.pitch_mm, centre = pitch / 2;
        const pattern = element("pattern", {
          id: `turns-${name}`, patternUnits: "userSpaceOnUse", x: 0, y: gridStart,
          width: pitch, height: pitch,
        });
        pattern.append(
          element("circle", { class: "insulation", cx: centre, cy: centre, r: centre }),
          element("circle", { class: "copper", cx: centre, cy: centre, r: s.wire_mm / 2 }));
        defs.append(pattern);
        parts.push(element("rect", { ...block, fill: `url(#turns-${name})` }));
      } else {
        parts.push(element("rect", { ...block, class: "solid" }));
      }
      parts.push(element("rect", { ...block, class: "outline" }));
    }
    this.svg.replaceChildren(...parts);
    const mm = (value) => value.toPrecision(3);
    this.sectionNote.textContent =
      `${mm(s.inside_mm)} mm inside, ${mm(s.outside_mm)} mm outside, ${mm(length)} mm long: ` +
      `${s.layers.toFixed(1)} layers of ${s.turns_per_layer.toFixed(1)} turns on a ` +
      `${mm(s.pitch_mm)} mm pitch` + (drawTurns ? "." : "; the turns are too fine to draw here.");
  }
}
