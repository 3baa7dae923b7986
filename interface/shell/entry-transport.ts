// The interface entry's first way to reach the host: a request is the JSON text of
// {cmd, args} posted to the "host" message handler; the host answers with the JSON text of
// the value, or rejects with one sentence. The shell's full transport (invoke, Channel,
// Database, uiLog) takes its place.

interface HostHandler {
  postMessage(message: string): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { host?: HostHandler } };
    __TUNEWELL__?: { platform: string; windowLabel: string };
  }
}

export async function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const host = window.webkit?.messageHandlers?.host;
  if (!host) throw new Error("The program's host is not available.");
  const text = await host.postMessage(JSON.stringify({ cmd, args }));
  return JSON.parse(String(text)) as T;
}
