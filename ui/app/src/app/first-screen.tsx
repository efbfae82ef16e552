export function FirstScreen() {
  return (
    <div className="lk-app">
      <p className="lk-headline">Reading endpoint status…</p>
    </div>
  );
}
