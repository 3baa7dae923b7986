// The scroll anchor of bench/table_scroll: a plain page showing the same table as the
// program (TRACKS rows of title, catalogue number, date, genre, mood, tempo and length,
// and one status dot per platform) with nothing but the DOM: a fixed pool of row
// elements recycled as the list scrolls, and each dot a span coloured by CSS. The
// benchmark runs this function in the program's own web view in place of its page, so both
// are drawn by the same view with the same settings.
//
// It takes {tracks, platforms, rowHeight} and answers the number of row elements made.
({ tracks, platforms, rowHeight }) => {
  const statuses = ["uploaded", "not_uploaded", "pending", "rejected", "not_marked"];
  for (const sheet of document.querySelectorAll("style, link[rel=stylesheet]")) sheet.remove();
  document.body.replaceChildren();
  document.documentElement.removeAttribute("style");

  const style = document.createElement("style");
  style.textContent = `
    html, body { margin: 0; height: 100%; background: #131210; color: rgba(255,255,255,.92);
                 font: 14px sans-serif; }
    .plain-list { position: absolute; inset: 0; overflow-y: auto; }
    .plain-spacer { position: relative; }
    .plain-row { position: absolute; left: 0; right: 0; display: flex; align-items: center;
                 box-sizing: border-box; border-bottom: 1px solid #33312e; white-space: nowrap; }
    .plain-row[hidden] { display: none; }
    .plain-row > span { overflow: hidden; text-overflow: ellipsis; padding: 0 8px; flex: none; }
    .c-title { width: 220px; } .c-no, .c-bpm, .c-len { width: 60px; } .c-date { width: 100px; }
    .c-genre, .c-mood { width: 90px; }
    .c-dots { display: flex; gap: 6px; align-items: center; }
    .dot { width: 10px; height: 10px; border-radius: 50%; box-sizing: border-box; }
    .dot.uploaded { background: #3fb950; } .dot.not_uploaded { background: #6e7681; }
    .dot.pending { background: #f2b700; } .dot.rejected { background: #da3633; }
    .dot.not_marked { border: 1px solid #6e7681; }`;
  document.head.appendChild(style);

  const list = document.createElement("div");
  list.className = "plain-list";
  const spacer = document.createElement("div");
  spacer.className = "plain-spacer";
  spacer.style.height = `${tracks * rowHeight}px`;
  list.appendChild(spacer);
  document.body.appendChild(list);

  // Enough rows for the tallest view plus a screen of overscan above and below.
  const poolSize = Math.ceil((3 * Math.max(window.innerHeight, 900)) / rowHeight);
  const pool = [];
  for (let k = 0; k < poolSize; k++) {
    const row = document.createElement("div");
    row.className = "plain-row";
    row.style.height = `${rowHeight}px`;
    const cells = {};
    for (const name of ["title", "no", "date", "genre", "mood", "bpm", "len"]) {
      cells[name] = document.createElement("span");
      cells[name].className = `c-${name}`;
      row.appendChild(cells[name]);
    }
    const dotsCell = document.createElement("span");
    dotsCell.className = "c-dots";
    const dots = [];
    for (let p = 0; p < platforms; p++) {
      const dot = document.createElement("span");
      dotsCell.appendChild(dot);
      dots.push(dot);
    }
    row.appendChild(dotsCell);
    spacer.appendChild(row);
    pool.push({ row, cells, dots, index: -1 });
  }

  // The same values bench/table_scroll.mjs writes into the catalogue.
  const fill = (slot, i) => {
    slot.index = i;
    // Past the last track a slot is put away, not placed below the end of the list.
    slot.row.hidden = i >= tracks;
    if (i >= tracks) return;
    slot.row.style.transform = `translateY(${i * rowHeight}px)`;
    slot.cells.title.textContent = `Track ${i}`;
    slot.cells.no.textContent = String(i + 1);
    slot.cells.date.textContent = `2024-01-${String((i % 28) + 1).padStart(2, "0")}`;
    slot.cells.genre.textContent = "Ambient";
    slot.cells.mood.textContent = "Calm";
    slot.cells.bpm.textContent = String(80 + (i % 60));
    slot.cells.len.textContent = "2:31";
    for (let p = 0; p < platforms; p++) slot.dots[p].className = `dot ${statuses[(i + 1 + p + 1) % 5]}`;
  };

  const render = () => {
    const first = Math.max(0, Math.floor(list.scrollTop / rowHeight) - Math.floor(poolSize / 3));
    // Each index keeps its slot (index mod pool size), so only rows that came into range
    // are filled again.
    for (let i = first; i < first + poolSize; i++) {
      const slot = pool[i % poolSize];
      if (slot.index !== i) fill(slot, i);
    }
  };
  list.addEventListener("scroll", render, { passive: true });
  render();
  return pool.length;
}
