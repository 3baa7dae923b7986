// A root whose updates land the way an answer from the host does: outside act, on React's own
// schedule. `update` runs its step as soon as the new props are committed, before React has
// run that commit's passive effects (a user's key can land in that gap). A component that
// copies its props into local state in a passive effect still holds the old state then, and
// the effect, run late, throws away what the step typed.

import type { ReactNode } from "react";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { onTestFinished } from "vitest";

type ActFlag = { IS_REACT_ACT_ENVIRONMENT?: boolean };

export interface CommitRoot {
  host: HTMLElement;
  mount(element: ReactNode): Promise<void>;
  update(element: ReactNode, step: () => void): Promise<void>;
}

// Made inside a test; unmounted when that test ends.
export function commitRoot(): CommitRoot {
  const host = document.createElement("div");
  document.body.append(host);
  const root: Root = createRoot(host);
  onTestFinished(() => {
    act(() => root.unmount());
    host.remove();
  });
  let commits = 0;
  const withMark = (element: ReactNode, mark: string) => (
    <>
      {element}
      <i data-commit={mark} hidden />
    </>
  );
  return {
    host,
    async mount(element) {
      await act(async () => root.render(withMark(element, `c${commits}`)));
    },
    update(element, step) {
      const mark = `c${++commits}`;
      const flag = globalThis as ActFlag;
      const before = flag.IS_REACT_ACT_ENVIRONMENT;
      return new Promise((resolve, reject) => {
        const seen = new MutationObserver(() => {
          if (!host.querySelector(`[data-commit="${mark}"]`)) return;
          seen.disconnect();
          flag.IS_REACT_ACT_ENVIRONMENT = before;
          try {
            step();
            resolve();
          } catch (e) {
            reject(e);
          }
        });
        seen.observe(host, { subtree: true, childList: true, attributes: true });
        flag.IS_REACT_ACT_ENVIRONMENT = false;
        root.render(withMark(element, mark));
      });
    },
  };
}
