export function Wordmark() {
  return (
    <p className="lk-app__wordmark">
      <svg className="lk-app__mark" viewBox="23 24 54 52" aria-hidden="true" focusable="false" fill="currentColor">
        <path d="M27 28h19v11h-8v22h8v11H27Z" />
        <path d="M73 28H54v11h8v22h-8v11h19Z" />
      </svg>
      Larkspire
    </p>
  );
}
